#pragma once

#include <string>
#include <utility>
#include <vector>

// One node of a pathway tree; an element has at most one node, shared by all its parents.
struct Tree_node {
    bool is_reaction = false;
    bool marked = false; // proven producible (consumable) within the tree
    bool hidden = true;
    bool done = false;
    int element = -1;
    bool is_root = false;
    std::vector<std::pair<int, int>> links;      // (layer, position) of the children
    std::vector<std::pair<int, int>> back_links; // (layer, position) of the parents
};

// Layer 0 holds the root alone.
using Pathway_tree = std::vector<std::vector<Tree_node>>;

// Depth limit of every tree the view builds.
constexpr int pathway_depth_limit = 1000000;

// Builds the tree of `root` over expansion lists `expand` (predecessors or successors), the needed
// side `needed` and the other side `other` of each reaction, and the excluded bits (one per element).
// A root that can be proven is reduced to one proof; otherwise the whole excluded region is shown.
// The marking also stops after a sweep that changes nothing, so an unprovable root cannot hang it.
void build_pathway_tree(const std::vector<std::vector<int>>& expand, Pathway_tree& tree,
                        const std::vector<std::vector<int>>& needed,
                        const std::vector<std::vector<int>>& other, const std::vector<bool>& reversible,
                        const std::vector<bool>& excluded, int root, int reaction_count, int depth_limit);

// "Parents", "Grandparents", ... for direction 0; "Children", ... for direction 1. Layer 1 or more.
std::string layer_heading(int layer, int direction);
