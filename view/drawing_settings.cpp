/*
 * Maps a Colours-menu entry to the Drawing_settings field it edits, so a picked colour can be
 * written through the returned pointer. The edge, background, objective and search colours have no
 * entry; any other id gets null, which callers must check.
 */
#include "view/drawing_settings.h"

ALLEGRO_COLOR* colour_of_entry(Drawing_settings& s, int id) {
    switch (id) {
    case colour_active_reactions:
        return &s.active_reaction_colour;
    case colour_active_species:
        return &s.active_species_colour;
    case colour_blocked_reactions:
        return &s.blocked_reaction_colour;
    case colour_blocked_species:
        return &s.blocked_species_colour;
    case colour_endpoint_species:
        return &s.endpoint_colour;
    case colour_disjoint_species:
        return &s.disjoint_colour;
    case colour_compartments:
        return &s.compartment_colour;
    case colour_constraining_reactions:
        return &s.constraining_reaction_colour;
    case colour_constraining_species:
        return &s.constraining_species_colour;
    default:
        return nullptr;
    }
}
