#pragma once

#include <allegro5/allegro.h>

// An 8-bit colour as Allegro holds it; usable before al_init, when al_map_rgba still gives zeros.
constexpr ALLEGRO_COLOR rgba8(int r, int g, int b, int a = 255) {
    return ALLEGRO_COLOR{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Entries of the "Colours" menu, in its order.
enum Colour_entry : int {
    colour_active_reactions = 0,
    colour_active_species = 1,
    colour_blocked_reactions = 2,
    colour_blocked_species = 3,
    colour_endpoint_species = 4,
    colour_disjoint_species = 5,
    colour_compartments = 6,
    colour_constraining_reactions = 7,
    colour_constraining_species = 8,
};
constexpr int colour_entry_count = 9;

// How the network picture looks. The node radius, the outline width and the low-resolution
// scale are read from View_state, which the hit tests and the canvas bitmaps share.
struct Drawing_settings {
    ALLEGRO_COLOR background_colour = rgba8(255, 255, 255);
    ALLEGRO_COLOR edge_colour = rgba8(0, 0, 0, 50);
    ALLEGRO_COLOR active_reaction_colour = rgba8(0, 255, 0);
    ALLEGRO_COLOR active_species_colour = rgba8(0, 128, 0);
    ALLEGRO_COLOR blocked_reaction_colour = rgba8(255, 0, 0);
    ALLEGRO_COLOR blocked_species_colour = rgba8(128, 0, 0);
    ALLEGRO_COLOR endpoint_colour = rgba8(0, 221, 255);
    ALLEGRO_COLOR disjoint_colour = rgba8(0, 0, 0);
    ALLEGRO_COLOR compartment_colour = rgba8(255, 140, 0);
    ALLEGRO_COLOR constraining_reaction_colour = rgba8(31, 117, 254);
    ALLEGRO_COLOR constraining_species_colour = rgba8(15, 58, 127);
    ALLEGRO_COLOR objective_colour = rgba8(255, 255, 0);
    ALLEGRO_COLOR search_colour = rgba8(255, 0, 255);

    double endpoint_radius = 5.5;
    double objective_radius = 7.0;
    double search_radius = 7.0;
    double search_width = 2.0;
    double edge_width = 2.0;
    double arrow_half_width = 3.0;
    double arrow_length = 11.0;
    double outline_point_radius = 5.0;

    bool show_compartments = true;
    int high_resolution = 1; // 1 High resolution, 0 Low resolution
};

// The colour a "Colours" entry sets; null for ids outside 0..8.
ALLEGRO_COLOR* colour_of_entry(Drawing_settings& settings, int id);
