#pragma once

#include <allegro5/allegro.h>

#include <string>

// A value from 0 to 255 as three digits, left-padded with '0'.
std::string zero_pad3(int value);
// Nine digits: red, green and blue, three each.
std::string colour_key(ALLEGRO_COLOR colour);
// The brace form of a rich-text colour code, "{R;G;B}"; callers put "$" in front.
std::string colour_markup(ALLEGRO_COLOR colour);
// Reads a colour key; false (colour untouched) unless it starts with nine digits, each triple <= 255.
bool parse_colour_key(const std::string& key, ALLEGRO_COLOR& colour);
// Pure hue on the colour wheel; red outside 0..1.
ALLEGRO_COLOR hue_to_colour(double h);

struct Hwb {
    double hue = 0.0, whiteness = 0.0, blackness = 0.0;
};
// Hue, whiteness and blackness of a colour (float channels).
Hwb colour_to_hwb(ALLEGRO_COLOR colour);
// Each channel of the hue's colour: (c x (1 - whiteness) + whiteness) x (1 - blackness).
ALLEGRO_COLOR hwb_to_colour(const Hwb& hwb);
