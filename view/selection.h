#pragma once

#include <set>

// Modes of the "Neighbour view" menu, in its order.
enum Neighbour_view : int {
    neighbour_none = 0,
    neighbour_ego_centric = 1,
    neighbour_ancestry = 2,
    neighbour_blocked_module = 3,
    neighbour_rodov_ureruz = 4,
};

// What the user points at in the network, in element indices of the last rebuild (-1 none,
// -2-k the k-th compartment outline). A rebuild carries it over by id.
struct Selection {
    int searched = -1;
    int selected = -1;
    int hovered = -1;
    std::set<int> module;
    int neighbour_view = neighbour_none;
    // 0 while the error tracing of the last check still describes the model.
    int rebuilds_since_check = 0;
    // Rodov Ureruz display state: emptied by every rebuild.
    int traced_reaction = -1;
    std::set<int> traced_sources;
    int traced_species = -1;
};
