/*
 * Labels the connected components of a graph kept two ways, as index adjacency lists and as maps
 * from string ids to neighbour sets, and searches species ids by suffix or substring. Label 0
 * means unlabelled, so label_all_components numbers components from 1 and returns how many it
 * found.
 */
#include "model/fba_model.h"

#include <utility>

// Both fills keep their own stack of (node, next neighbour position) so that a component of any
// size is walked without deep recursion; the visiting order, and so every label, is that of a
// depth-first walk taking the neighbours in list order.

void label_component(int node, int label, const std::vector<std::vector<int>>& adjacency,
                     std::vector<int>& labels) {
    // A node already labelled is left alone, so calling this for every node labels each component
    // once.
    if (labels[node] != 0) {
        return;
    }
    labels[node] = label;
    std::vector<std::pair<int, std::size_t>> stack;
    stack.emplace_back(node, 0);
    while (!stack.empty()) {
        auto& top = stack.back();
        const std::vector<int>& next = adjacency[top.first];
        if (top.second >= next.size()) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before the push, because emplace_back may reallocate the stack
        // and invalidate top.
        const int neighbour = next[top.second++];
        // Nodes are labelled when pushed, not when popped, so each is pushed at most once.
        if (labels[neighbour] == 0) {
            labels[neighbour] = label;
            stack.emplace_back(neighbour, 0);
        }
    }
}

void label_id_component(const std::string& id, int label,
                        const std::map<std::string, std::set<std::string>>& neighbours,
                        std::map<std::string, int>& labels) {
    // at throws std::out_of_range for a missing key, so every id and every neighbour must be a key
    // of both maps.
    int& first = labels.at(id);
    if (first != 0) {
        return;
    }
    first = label;
    using Iterator = std::set<std::string>::const_iterator;
    std::vector<std::pair<Iterator, Iterator>> stack;
    const std::set<std::string>& start = neighbours.at(id);
    stack.emplace_back(start.begin(), start.end());
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.first == top.second) {
            stack.pop_back();
            continue;
        }
        const std::string& neighbour = *top.first;
        ++top.first;
        int& mark = labels.at(neighbour);
        if (mark == 0) {
            mark = label;
            const std::set<std::string>& next = neighbours.at(neighbour);
            stack.emplace_back(next.begin(), next.end());
        }
    }
}

std::vector<std::string> FBA_model::find_species_by_pattern(const std::string& text, int mode) const {
    std::vector<std::string> found;
    // Mode 0 matches a suffix and mode 1 any substring; any other mode finds nothing, and an empty
    // text matches every id in both modes.
    if (mode != 0 && mode != 1) {
        return found;
    }
    for (const auto& entry : species) {
        const std::string& id = entry.first;
        bool match = false;
        if (mode == 0) {
            // Example: text "_c" matches "atp_c" but not "c_atp".
            match = id.size() >= text.size() && id.compare(id.size() - text.size(), text.size(), text) == 0;
        } else {
            match = id.find(text) != std::string::npos;
        }
        if (match) {
            found.push_back(id);
        }
    }
    return found;
}

int label_all_components(const std::vector<std::vector<int>>& adjacency, std::vector<int>& labels) {
    labels.assign(adjacency.size(), 0);
    int label = 0;
    // Example: adjacency {{1},{0},{}} gives labels {1,1,2} and returns 2.
    for (std::size_t node = 0; node < adjacency.size(); ++node) {
        if (labels[node] == 0) {
            label_component(static_cast<int>(node), ++label, adjacency, labels);
        }
    }
    return label;
}
