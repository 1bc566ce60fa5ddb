/*
 * Tests the connected-component labelling functions and the species id search of FBA_model on
 * small hand-made graphs and ids. Nodes holding 0 get filled, and a node already holding a label
 * stops the walk. label_all_components numbers every component from 1 upward. label_component and
 * label_id_component flood a single component from a start node. Two long chains check that the
 * fill copes with hundreds of thousands of nodes in a row.
 */
#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Labels every node and checks the count returned against the labels given.
std::vector<int> label_all(const std::vector<std::vector<int>>& adjacency) {
    // The one-entry start must end up sized to adjacency, with exactly one label per node and no
    // leftover value.
    std::vector<int> labels{7}; // stale entries must go
    const int count = label_all_components(adjacency, labels);
    EXPECT_EQ(labels.size(), adjacency.size());
    int highest = 0;
    for (int label : labels) {
        highest = std::max(highest, label);
    }
    // The returned count must equal the highest label: with labels starting at 1, an empty graph
    // gives 0 and three components give 3.
    EXPECT_EQ(count, highest);
    return labels;
}

} // namespace

TEST(LabelComponent, TwoTrianglesGetTwoLabels) {
    // Triangles {0, 2, 4} and {1, 3, 5}, interleaved so the lowest node decides each label.
    std::vector<std::vector<int>> adjacency{{2, 4}, {3, 5}, {0, 4}, {1, 5}, {0, 2}, {1, 3}};
    EXPECT_EQ(label_all(adjacency), (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST(LabelComponent, SelfLoopAndIsolatedNode) {
    std::vector<std::vector<int>> adjacency{{0}, {2}, {1, 2}, {}};
    // Node 0 reaches only itself and gets 1. Nodes 1 and 2 share 2, whichever edge is followed.
    // Isolated node 3 gets 3.
    EXPECT_EQ(label_all(adjacency), (std::vector<int>{1, 2, 2, 3}));
}

TEST(LabelComponent, EmptyAdjacencyGivesNoLabels) {
    EXPECT_TRUE(label_all({}).empty());
}

TEST(LabelComponent, PresetLabelStopsTheWalk) {
    // Chain 0 - 1 - 2 - 3 with node 1 already labelled: the fill from 0 cannot pass it.
    std::vector<std::vector<int>> adjacency{{1}, {0, 2}, {1, 3}, {2}};
    std::vector<int> labels{0, 7, 0, 0};
    // Starting at 0 with label 1, node 0 is labelled. The walk then meets node 1 holding 7 and
    // does not pass it, so nodes 2 and 3 keep 0.
    label_component(0, 1, adjacency, labels);
    EXPECT_EQ(labels, (std::vector<int>{1, 7, 0, 0}));
    // Starting on a node that already holds a label changes nothing, not even the unlabelled nodes
    // beyond it.
    label_component(1, 2, adjacency, labels);
    EXPECT_EQ(labels, (std::vector<int>{1, 7, 0, 0}));
}

TEST(LabelComponent, MillionNodeChain) {
    const int count = 1000000;
    std::vector<std::vector<int>> adjacency(count);
    for (int i = 0; i + 1 < count; ++i) {
        adjacency[i].push_back(i + 1);
        adjacency[i + 1].push_back(i);
    }
    std::vector<int> labels(count, 0);
    // Starting in the middle, the fill has to travel 500,000 nodes in each direction, and every
    // node must end with label 3.
    label_component(count / 2, 3, adjacency, labels);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(labels[i], 3) << i;
    }
}

TEST(LabelIdComponent, LabelsByIdAndKeepsPresetLabels) {
    std::map<std::string, std::set<std::string>> neighbours{
        {"A", {"R1"}}, {"R1", {"A", "B"}}, {"B", {"R1"}}, {"C", {"C"}}, {"D", {"R1"}}};
    std::map<std::string, int> labels{{"A", 0}, {"R1", 0}, {"B", 0}, {"C", 0}, {"D", 5}};
    label_id_component("B", 1, neighbours, labels);
    label_id_component("C", 2, neighbours, labels);
    // D already holds 5, so it keeps it. Labelling B reached A through R1's set but not D, because
    // R1's own set does not list D: only the set of the node being visited is followed.
    label_id_component("D", 3, neighbours, labels);
    EXPECT_EQ(labels, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 2}, {"D", 5}, {"R1", 1}}));
}

TEST(LabelIdComponent, LongChainOfIds) {
    const int count = 200000;
    std::map<std::string, std::set<std::string>> neighbours;
    std::map<std::string, int> labels;
    for (int i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        labels[id] = 0;
        if (i > 0) {
            neighbours[id].insert("n" + std::to_string(i - 1));
        }
        if (i + 1 < count) {
            neighbours[id].insert("n" + std::to_string(i + 1));
        }
    }
    // From one end the walk runs 199,999 steps along the chain, and every id must end with label
    // 1.
    label_id_component("n0", 1, neighbours, labels);
    for (const auto& entry : labels) {
        ASSERT_EQ(entry.second, 1) << entry.first;
    }
}

TEST(FindSpeciesByPattern, Modes) {
    FBA_model model;
    for (const char* id : {"M_glc_e", "M_glc_c", "M_e_x", "e"}) {
        model.species[id] = Species{};
    }
    struct Case {
        std::string text;
        int mode;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"_e", 0, {"M_glc_e"}},
        {"_e", 1, {"M_e_x", "M_glc_e"}},
        {"_E", 1, {}},
        {"M_glc_e_long", 0, {}},
        {"", 0, {"M_e_x", "M_glc_c", "M_glc_e", "e"}},
        {"", 1, {"M_e_x", "M_glc_c", "M_glc_e", "e"}},
        {"_e", 2, {}},
        {"", -1, {}},
    };
    for (const Case& c : cases) {
        // Mode 0 matches ids ending in the text and mode 1 ids containing it, both case-sensitive.
        // An empty text matches every id in either mode, any other mode gives nothing, and results
        // come in id order.
        EXPECT_EQ(model.find_species_by_pattern(c.text, c.mode), c.expected)
            << "text '" << c.text << "' mode " << c.mode;
    }
}

TEST(FindSpeciesByPattern, LooksAtIdsNotNames) {
    FBA_model model;
    model.species["A"].name = "glc_e";
    // Only ids are searched: the name glc_e contains _e, but the id A does not.
    EXPECT_TRUE(model.find_species_by_pattern("_e", 1).empty());
}
