#pragma once

#include "model/fba_model.h"

#include <string>
#include <unordered_map>
#include <vector>

// Element indices of the visible records by id: reactions 0..R-1, then species R..R+S-1.
struct Visible_numbering {
    std::unordered_map<std::string, int> reactions;
    std::unordered_map<std::string, int> species;
};

Visible_numbering number_visible_records(const FBA_model& model);

// The element index an id has in the numbering, reactions first; -1 when it is not visible.
int visible_index(const Visible_numbering& numbering, const std::string& id);

// Level propagation over reactions 0..R-1 and species R..R+S-1 from the seed reactions.
// `ahead` holds what a reaction leads to (its outputs forwards, its inputs backwards), `behind`
// the other side. Returns one bit per element: set when the propagation never reaches it.
std::vector<bool> unreached_elements(int reaction_count, int species_count,
                                     const std::vector<std::vector<int>>& behind,
                                     const std::vector<std::vector<int>>& ahead,
                                     const std::vector<bool>& reversible, const std::vector<int>& seeds);
