#pragma once

#include <vector>

class FBA_model;
struct Network_index;

// Entries of the "Reaction status" menu: which method's results the view shows.
enum Reaction_status : int {
    status_always_on = 0,
    status_fba = 1,
    status_bidirectional = 2,
    status_dynamic = 3,
};

// The blocked flags the view shows, over the visible elements of the last rebuild.
struct Shown_status {
    int reaction_status = status_always_on;
    std::vector<bool> shown_blocked_reactions;
    std::vector<bool> shown_blocked_species;
    std::vector<bool> shown_blocked_elements; // reactions, then species
};

// Sizes the shown flags to the network's visible counts and fills them for `status` from its
// method's flags over every record (map order, hidden ones included). Status 0 clears them;
// any status but 0..3 keeps the bits and the status as they were. `all_reactions` and
// `all_species` are read only for 1..3.
void show_reaction_status(const FBA_model& model, const Network_index& network, int status,
                          const std::vector<bool>& all_reactions, const std::vector<bool>& all_species,
                          Shown_status& shown);
