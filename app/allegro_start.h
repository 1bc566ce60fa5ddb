#pragma once

// Initialises the primitives, image, font and TrueType add-ons, then the Allegro system; false
// when the system cannot be installed. When the system comes up without the X server that
// DISPLAY names, it is installed again a few times before the program settles for no display.
bool start_allegro();
