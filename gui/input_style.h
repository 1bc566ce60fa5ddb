#pragma once

#include <allegro5/allegro.h>

// Look of a text input; every creator fills all of it.
struct Input_style {
    double frame_width = 0.0;
    double frame_radius = 0.0; // square corners when less than frame_width
    double box_border = 0.0;   // the box also reaches this far above and below the text line
    double box_radius = 0.0;   // square corners when less than box_border
    double margin = 0.0;
    double font_size = 0.0;
    ALLEGRO_COLOR frame_fill{};
    ALLEGRO_COLOR frame_fill_editing{};
    ALLEGRO_COLOR frame_colour{};         // also the box outline while editing
    ALLEGRO_COLOR frame_colour_editing{}; // also the box outline while not editing
    ALLEGRO_COLOR box_fill{};
    ALLEGRO_COLOR label_colour{};
    ALLEGRO_COLOR label_colour_editing{};
    ALLEGRO_COLOR text_colour{};
    ALLEGRO_COLOR caret_colour{};
};
