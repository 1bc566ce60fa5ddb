#pragma once

#include "model/fba_model.h"
#include "view/compartment_outlines.h"
#include "view/selection.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// The visible network of the last rebuild. Element indices: reactions 0..reaction_count-1 in
// map order, then the species; hidden records are left out.
struct Network_index {
    int reaction_count = 0;
    int species_count = 0;
    int node_count = 0;
    std::vector<std::string> node_ids;
    std::array<std::vector<double>, 2> positions; // [0] x, [1] y
    std::map<std::string, int> reaction_index;    // id -> element index
    std::map<std::string, int> species_index;     // id -> element index minus reaction_count
    std::vector<bool> reversible;
    std::vector<std::vector<int>> reaction_inputs;
    std::vector<std::vector<int>> reaction_outputs;
    std::vector<std::vector<int>> producers;
    std::vector<std::vector<int>> consumers;
    std::vector<std::vector<int>> reversible_touching;
    std::vector<std::array<int, 3>> edges; // {from, to, reversible}
    std::vector<std::vector<int>> predecessors;
    std::vector<std::vector<int>> successors;
    std::vector<std::vector<int>> neighbours;
    std::vector<bool> endpoint_species;
    std::vector<bool> disjoint_species;
    std::vector<bool> not_producible;
    std::vector<bool> not_consumable;
    std::vector<int> objective_reactions;
    std::vector<int> component;
    int component_count = 0;
    std::map<std::string, std::vector<Point>> outlines; // compartment id -> hull
};

// An element a change renamed: its index in the numbering the network still has (-2-k for the
// k-th outline) and its id now. Element -1 names nothing.
struct Renamed_element {
    int element = -1;
    std::string id;
};

// Renumbers the model's visible records into `network`, outlines included, and carries the
// selection over by id; what pointed at `renamed` follows it to its new id. The blocked sets and
// the shown flags are left to the caller.
void rebuild_network(const FBA_model& model, Network_index& network, Selection& selection,
                     const Renamed_element& renamed = Renamed_element());

// Replaces an element index of the network's numbering by the index its id has in the model
// now; -1 when the id is no longer visible. Negative indices stay as they are.
void node_index_by_name(const FBA_model& model, const Network_index& network, int& index);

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
