/*
 * Derives the layout's network numbers straight from a model, so tests can build a Layout_input
 * without the application's own indexing. Visible species are indexed in model.species order.
 * Visible reactions are numbered in model.reactions order while their edges to visible species are
 * collected. Connected components are then labelled over the undirected neighbour lists built from
 * those edges.
 */
#pragma once

#include "analysis/component_matrix.h"
#include "model/fba_model.h"
#include "view/graph_layout.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The network numbers the layout reads, derived straight from a model: visible reactions 0..R-1,
// visible species R..R+S-1, reactant edges into the reaction, product edges out of it.
struct Network_numbers {
    int reaction_count = 0;
    int species_count = 0;
    std::vector<int> component;
    int component_count = 0;
    std::map<std::string, int> species_index;
    // Each edge is {from, to, reversible flag}, with every species index offset by reaction_count.
    std::vector<std::array<int, 3>> edges;

    Layout_input input() const {
        return {reaction_count, species_count, component, component_count, species_index, edges};
    }
};

inline Network_numbers network_numbers(const FBA_model& model) {
    Network_numbers n;
    n.reaction_count = model.count_visible_reactions();
    n.species_count = model.count_visible_species();
    for (const auto& entry : model.species) {
        if (!entry.second.hidden) {
            // The size is read before the insertion, so the first visible species gets 0, the next
            // 1, and so on.
            n.species_index.emplace(entry.first, static_cast<int>(n.species_index.size()));
        }
    }
    int i = 0;
    for (const auto& entry : model.reactions) {
        if (entry.second.hidden) {
            continue;
        }
        const int rev = entry.second.reversible ? 1 : 0;
        for (const auto& reactant : entry.second.reactants) {
            auto found = n.species_index.find(reactant.first);
            if (found != n.species_index.end()) {
                n.edges.push_back({n.reaction_count + found->second, i, rev});
            }
        }
        for (const auto& product : entry.second.products) {
            auto found = n.species_index.find(product.first);
            if (found != n.species_index.end()) {
                n.edges.push_back({i, n.reaction_count + found->second, rev});
            }
        }
        // i counts only visible reactions, so it follows the 0..R-1 numbering.
        ++i;
    }
    std::vector<std::vector<int>> neighbours(n.reaction_count + n.species_count);
    for (const auto& edge : n.edges) {
        neighbours[edge[0]].push_back(edge[1]);
        neighbours[edge[1]].push_back(edge[0]);
    }
    n.component_count = label_all_components(neighbours, n.component);
    return n;
}
