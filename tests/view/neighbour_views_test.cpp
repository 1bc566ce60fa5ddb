/*
 * Tests the neighbour views over a hand-built network: ancestor and descendant pathway trees with
 * their producibility marks, blocked modules and their caches, and the mode switch that drops
 * those caches. It also covers the info pane's text lines, clipped highlight segments and hover
 * labels. Hand_network adds the eight reactions listed below and rebuilds the fixture's network.
 * Its helpers turn ids into element indices and turn a tree into one string of visible ids per
 * layer.
 */
#include "analysis/network_builder.h"
#include "gui/shape_batch.h"
#include "network_fixture.h"
#include "view/element_info.h"
#include "view/hover_label.h"
#include "view/neighbour_views.h"
#include "view/pathway_tree.h"
#include "view/shown_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// EX_A: -> A, R1: A -> B, R2: B <-> C, R3: C -> D, EX_D: D ->, R5: X -> Y, R6: -> C, R7: -> B.
struct Hand_network : Network_fixture {
    Hand_network() {
        add_reaction(model, "EX_A", {}, {{"A", 1.0}});
        add_reaction(model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
        add_reaction(model, "R2", {{"B", 1.0}}, {{"C", 1.0}}, true);
        add_reaction(model, "R3", {{"C", 1.0}}, {{"D", 1.0}});
        add_reaction(model, "EX_D", {{"D", 1.0}}, {});
        add_reaction(model, "R5", {{"X", 1.0}}, {{"Y", 1.0}});
        add_reaction(model, "R6", {}, {{"C", 1.0}});
        add_reaction(model, "R7", {}, {{"B", 1.0}});
        model.compartments["c"] = Compartment{"cytosol", ""};
        rebuild();
    }
    // Reaction ids are tried first; any other id is taken as a species and offset by
    // reaction_count, so an unknown id throws from at.
    int at(const std::string& id) const {
        auto r = network.reaction_index.find(id);
        if (r != network.reaction_index.end()) {
            return r->second;
        }
        return network.reaction_count + network.species_index.at(id);
    }
    std::vector<std::string> visible_layers(const Pathway_tree& tree) const {
        std::vector<std::string> layers;
        for (const auto& layer : tree) {
            std::string text;
            for (const Tree_node& node : layer) {
                if (!node.hidden) {
                    // Ids are joined with single spaces, so a layer with no visible node yields an
                    // empty string, as the expected lists show.
                    text += (text.empty() ? "" : " ") + network.node_ids[node.element];
                }
            }
            layers.push_back(text);
        }
        return layers;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(PathwayTree, ProducibleSpeciesShowsOneProof) {
    Hand_network h;
    Pathway_tree tree;
    // Direction 0 here pairs with the Parents headings of AncestryTexts, and 1 pairs with
    // Children.
    build_tree_for(h.network, 0, h.at("D"), tree);
    // C is made by R2 and by R6 (no inputs); R6 proves it first.
    EXPECT_EQ(h.visible_layers(tree), (Lines{"D", "R3", "C", "R6", "", "", "", ""}));
    // The root of a producible species is both marked and flagged as root; the four trailing
    // layers hold no visible node.
    EXPECT_TRUE(tree[0][0].marked);
    EXPECT_TRUE(tree[0][0].is_root);
}

TEST(PathwayTree, ReversibleRootWithBothSidesProvenKeepsItsInputs) {
    Hand_network h;
    Pathway_tree tree;
    build_tree_for(h.network, 0, h.at("R2"), tree);
    ASSERT_FALSE(tree.empty());
    EXPECT_TRUE(tree[0][0].marked);
    // B (by R7) and C (by R6) are proven in the same sweep: the root drops its output C and stands on B.
    ASSERT_EQ(tree[0][0].links.size(), 1u);
    const auto link = tree[0][0].links[0];
    // Each link is a (layer, index) pair into the tree.
    EXPECT_EQ(h.network.node_ids[tree[link.first][link.second].element], "B");
    EXPECT_EQ(h.visible_layers(tree)[1], "B");
}

TEST(PathwayTree, SharedNodesAndRegions) {
    Hand_network h;
    Pathway_tree tree;
    // Y is not producible: the whole region behind it shows.
    build_tree_for(h.network, 0, h.at("Y"), tree);
    EXPECT_EQ(h.visible_layers(tree), (Lines{"Y", "R5", "X"}));
    // An unproducible target leaves is_root false.
    EXPECT_FALSE(tree[0][0].is_root);
    // An irreversible reaction without reactants is its own proof.
    build_tree_for(h.network, 0, h.at("EX_A"), tree);
    EXPECT_EQ(h.visible_layers(tree), (Lines{"EX_A"}));
    EXPECT_TRUE(tree[0][0].marked);
    // Descent: B -> R2 <-> C; C is reached by R2 and again from R2's other side: one node.
    build_tree_for(h.network, 1, h.at("R2"), tree);
    int c_nodes = 0;
    for (const auto& layer : tree) {
        for (const Tree_node& node : layer) {
            c_nodes += h.network.node_ids[node.element] == "C" ? 1 : 0;
        }
    }
    EXPECT_EQ(c_nodes, 1);
    // Direction 2 leaves the tree empty, replacing what the previous build held.
    build_tree_for(h.network, 2, h.at("R2"), tree);
    EXPECT_TRUE(tree.empty());
}

TEST(PathwayTree, MarkingStopsWhenASweepChangesNothing) {
    Hand_network h;
    // Bits that wrongly call Y producible: its proof can never close, and the build must still end.
    const std::vector<bool> nothing_excluded(h.network.node_count, false);
    Pathway_tree tree;
    build_pathway_tree(h.network.predecessors, tree, h.network.reaction_inputs, h.network.reaction_outputs,
                       h.network.reversible, nothing_excluded, h.at("Y"), h.network.reaction_count,
                       pathway_depth_limit);
    EXPECT_FALSE(tree[0][0].marked);
    EXPECT_EQ(h.visible_layers(tree), (Lines{"Y", "R5", "X"}));
}

TEST(PathwayTree, DepthLimitShowsEverythingFound) {
    Hand_network h;
    Pathway_tree tree;
    build_pathway_tree(h.network.predecessors, tree, h.network.reaction_inputs, h.network.reaction_outputs,
                       h.network.reversible, h.network.not_producible, h.at("D"), h.network.reaction_count,
                       2);
    EXPECT_EQ(h.visible_layers(tree), (Lines{"D", "R3", "C"}));
    EXPECT_FALSE(tree[0][0].marked);
}

TEST(PathwayTree, LayerHeadings) {
    // Depths 1 and 2 have their own words and 3 adds Great-; from 4 on, the number shown is the
    // depth minus 2, so 4 gives Great-2 and 12 gives Great-10.
    EXPECT_EQ(layer_heading(1, 0), "Parents");
    EXPECT_EQ(layer_heading(2, 0), "Grandparents");
    EXPECT_EQ(layer_heading(3, 0), "Great-grandparents");
    EXPECT_EQ(layer_heading(4, 0), "Great-2-grandparents");
    EXPECT_EQ(layer_heading(1, 1), "Children");
    EXPECT_EQ(layer_heading(12, 1), "Great-10-grandchildren");
}

TEST(BlockedModule, ReachableOverAllowedElements) {
    Hand_network h;
    std::vector<bool> allowed(h.network.node_count, false);
    for (const char* id : {"R5", "X", "Y", "R1", "B"}) {
        allowed[h.at(id)] = true;
    }
    std::set<int> out;
    std::vector<bool> visited(h.network.node_count, false);
    // R5, X and Y reach only each other. R1 and B are allowed too, but the elements that would
    // link them to X's group (A, R2, R7) are not.
    EXPECT_EQ(count_reachable(out, h.network.neighbours, allowed, h.at("X"), visited), 3);
    EXPECT_EQ(out, (std::set<int>{h.at("R5"), h.at("X"), h.at("Y")}));
    // visited is shared, so a second search from the already visited Y counts 0.
    EXPECT_EQ(count_reachable(out, h.network.neighbours, allowed, h.at("Y"), visited), 0);

    Module_cache cache;
    // blocked_module gives the same group when started from another member.
    EXPECT_EQ(blocked_module(cache, h.network.neighbours, allowed, h.at("Y")), out);
    EXPECT_EQ(blocked_module(cache, h.network.neighbours, allowed, h.at("B")),
              (std::set<int>{h.at("R1"), h.at("B")}));
    EXPECT_TRUE(blocked_module(cache, h.network.neighbours, allowed, h.at("A")).empty());
    // New flags: the cache answers as a fresh search does.
    allowed[h.at("A")] = true;
    // Once A is allowed, the answer for B grows to include A, so the cache does not keep the older
    // {R1, B}.
    EXPECT_EQ(blocked_module(cache, h.network.neighbours, allowed, h.at("B")),
              (std::set<int>{h.at("R1"), h.at("A"), h.at("B")}));
}

TEST(BlockedModule, SelectionCacheRule) {
    Hand_network h;
    Neighbour_views views;
    std::vector<bool> allowed(h.network.node_count, false);
    for (const char* id : {"R5", "X", "Y"}) {
        allowed[h.at(id)] = true;
    }
    h.selection.selected = h.at("X");
    // Showing the selected element fills the selection's module and records X as module_root.
    EXPECT_EQ(module_for_display(views, h.selection, h.network, allowed, h.at("X")).size(), 3u);
    EXPECT_EQ(views.module_root, h.at("X"));
    EXPECT_EQ(h.selection.module.size(), 3u);
    // Showing another element drops the selection's module until it is shown again.
    EXPECT_TRUE(module_for_display(views, h.selection, h.network, allowed, h.at("A")).empty());
    EXPECT_TRUE(h.selection.module.empty());
    EXPECT_EQ(views.module_root, -1);
    module_for_display(views, h.selection, h.network, allowed, h.at("X"));
    EXPECT_EQ(h.selection.module.size(), 3u);
}

TEST(NeighbourViews, ChoosingAModeDropsTheCaches) {
    Hand_network h;
    Neighbour_views views;
    h.selection.neighbour_view = 2;
    views.tree_root = 3;
    views.pathway_tree.resize(2);
    views.module_root = 5;
    h.selection.module = {5, 11};
    h.selection.traced_reaction = 1;
    h.selection.traced_sources = {9};
    h.selection.traced_species = 9;
    // The tree, module and traced reaction, sources and species are all cleared. The requested 7
    // leaves the mode at 2, while 4 below is taken.
    choose_neighbour_view(views, h.selection, 7);
    EXPECT_EQ(h.selection.neighbour_view, 2);
    EXPECT_EQ(views.tree_root, -1);
    EXPECT_TRUE(views.pathway_tree.empty());
    EXPECT_EQ(views.module_root, -1);
    EXPECT_TRUE(h.selection.module.empty());
    EXPECT_EQ(h.selection.traced_reaction, -1);
    EXPECT_TRUE(h.selection.traced_sources.empty());
    EXPECT_EQ(h.selection.traced_species, -1);
    choose_neighbour_view(views, h.selection, 4);
    EXPECT_EQ(h.selection.neighbour_view, 4);
}

TEST(InfoPane, EgoCentricTexts) {
    Hand_network h;
    const Highlight_style style;
    // Each list starts with a $t title, then coloured ${r;g;b} headings, each followed by a tab
    // line and one line per entry as name [id] (compartment name). A side with no entries gets no
    // heading, as EX_D shows, and headings of reversible reactions add (reversible).
    EXPECT_EQ(ego_centric_lines(h.model, h.network, h.at("R2"), style),
              (Lines{"$tR2 [R2]", "${255;0;0}Reactants (reversible):", "\t", "B [B] (cytosol)",
                     "${0;0;255}Products (reversible):", "\t", "C [C] (cytosol)"}));
    EXPECT_EQ(ego_centric_lines(h.model, h.network, h.at("EX_D"), style),
              (Lines{"$tEX_D [EX_D]", "${255;0;0}Reactants:", "\t", "D [D] (cytosol)"}));
    EXPECT_EQ(ego_centric_lines(h.model, h.network, h.at("C"), style),
              (Lines{"$tC [C] (cytosol)", "${255;0;0}Producing reactions:", "\t", "R6 [R6]",
                     "${0;0;255}Consuming reactions:", "\t", "R3 [R3]",
                     "${255;0;255}Bidirectional reactions:", "\t", "R2 [R2]"}));
}

TEST(InfoPane, SpeciesOnBothSidesIsListedTwiceAndHiddenReactantsCount) {
    Network_fixture f;
    // T is A -> 2 A + H and reversible; H is then hidden and given no compartment.
    add_reaction(f.model, "T", {{"A", 1.0}}, {{"A", 2.0}, {"H", 1.0}}, true);
    f.model.species["H"].hidden = true;
    f.model.species["H"].compartment = "";
    f.rebuild();
    const Highlight_style style;
    // Index 0 is T, the only reaction, and 1 is A; since A is on both sides of T, T is listed
    // twice.
    EXPECT_EQ(ego_centric_lines(f.model, f.network, 1, style),
              (Lines{"$tA [A] ()", "${255;0;255}Bidirectional reactions:", "\t", "T [T]", "T [T]"}));
    // The hidden H is still listed among T's products, with the unassigned text for its empty
    // compartment.
    EXPECT_EQ(
        ego_centric_lines(f.model, f.network, 0, style),
        (Lines{"$tT [T]", "${255;0;0}Reactants (reversible):", "\t", "A [A] ()",
               "${0;0;255}Products (reversible):", "\t", "A [A] ()", "H [H] (Unassigned compartment)"}));
}

TEST(InfoPane, AncestryTexts) {
    Hand_network h;
    Pathway_tree tree;
    build_tree_for(h.network, 0, h.at("D"), tree);
    // Each layer below the root gets a $r heading from layer_heading, a tab line and its visible
    // elements.
    EXPECT_EQ(ancestry_lines(h.model, h.network, tree, h.at("D"), 0),
              (Lines{"$tD [D] (cytosol)", "$rParents:", "\t", "R3 [R3]", "$rGrandparents:", "\t",
                     "C [C] (cytosol)", "$rGreat-grandparents:", "\t", "R6 [R6]"}));
    // The descendants of A run the whole chain down to EX_D, one element per layer.
    build_tree_for(h.network, 1, h.at("A"), tree);
    EXPECT_EQ(ancestry_lines(h.model, h.network, tree, h.at("A"), 1), (Lines{"$tA [A] (cytosol)",
                                                                             "$rChildren:",
                                                                             "\t",
                                                                             "R1 [R1]",
                                                                             "$rGrandchildren:",
                                                                             "\t",
                                                                             "B [B] (cytosol)",
                                                                             "$rGreat-grandchildren:",
                                                                             "\t",
                                                                             "R2 [R2]",
                                                                             "$rGreat-2-grandchildren:",
                                                                             "\t",
                                                                             "C [C] (cytosol)",
                                                                             "$rGreat-3-grandchildren:",
                                                                             "\t",
                                                                             "R3 [R3]",
                                                                             "$rGreat-4-grandchildren:",
                                                                             "\t",
                                                                             "D [D] (cytosol)",
                                                                             "$rGreat-5-grandchildren:",
                                                                             "\t",
                                                                             "EX_D [EX_D]"}));
}

TEST(InfoPane, BlockedModuleTexts) {
    Hand_network h;
    const Node_palette palette;
    // The module is split into reactions and species, each heading shown only when it has members;
    // an empty module leaves just the title.
    EXPECT_EQ(module_lines(h.model, h.network, {h.at("R5"), h.at("X"), h.at("Y")}, h.at("X"), palette),
              (Lines{"$tBlocked Module around X [X] (cytosol)", "${255;0;0}Reactions:", "\t", "R5 [R5]",
                     "${128;0;0}Species:", "\t", "X [X] (cytosol)", "Y [Y] (cytosol)"}));
    EXPECT_EQ(
        module_lines(h.model, h.network, {h.at("X")}, h.at("X"), palette),
        (Lines{"$tBlocked Module around X [X] (cytosol)", "${128;0;0}Species:", "\t", "X [X] (cytosol)"}));
    EXPECT_EQ(module_lines(h.model, h.network, {}, h.at("A"), palette),
              (Lines{"$tBlocked Module around A [A] (cytosol)"}));
}

TEST(Highlights, ClippedSegmentsStopAtTheGrownCanvas) {
    Screen_frame frame;
    frame.canvas = Canvas_rect{0.0, 0.0, 100.0, 100.0};
    frame.margin = 4.0;
    Shape_batch batch;
    // The canvas grown by the 4-pixel margin reaches x 104, so a segment from inside out to x 250
    // ends there.
    clipped_segment(batch, frame, {50.0, 50.0}, {250.0, 50.0}, rgba8(0, 0, 0), 2.0f);
    ASSERT_FALSE(batch.vertices.empty());
    float right = 0.0f;
    for (const auto& vertex : batch.vertices) {
        right = std::max(right, vertex.x);
    }
    EXPECT_NEAR(right, 104.0f, 1e-3f);
    Shape_batch outside;
    // With both ends outside, nothing is drawn even though the segment crosses the canvas.
    clipped_segment(outside, frame, {-50.0, 50.0}, {250.0, 50.0}, rgba8(0, 0, 0), 2.0f);
    EXPECT_TRUE(outside.vertices.empty());
}

TEST(HoverLabel, SizeAndClipping) {
    const Label_size size = label_size(100.7, 22.0);
    EXPECT_EQ(size.width, 122);
    EXPECT_EQ(size.height, 33);
    // A name wider than any texture is cut to the canvas.
    const Label_size huge = clipped_label_size(label_size(1.0e9, 22.0), 800.0);
    EXPECT_EQ(huge.width, 800);
    EXPECT_EQ(huge.height, 33);
    // A size that already fits is left unchanged.
    EXPECT_EQ(clipped_label_size(size, 800.0).width, 122);
}

TEST(HoverLabel, TooltipTextAndOutlines) {
    FBA_model model;
    model.compartments["a"] = Compartment{"Alpha", ""};
    model.compartments["b"] = Compartment{"", ""};
    // A compartment's name is used when set and its id otherwise, joined by a comma and a space.
    EXPECT_EQ(tooltip_text(model, {"a", "b"}), "Alpha, b");
    EXPECT_EQ(tooltip_text(model, {"b"}), "b");

    // Two points: within 5 pixels of either counts, exactly 5 does not.
    const std::vector<Point> pair{{10.0, 10.0}, {50.0, 10.0}};
    // Two points are tested as discs of radius 5 around each, strictly: 4.9 from (50, 10) is in
    // and 5.0 is out.
    EXPECT_TRUE(outline_contains(pair, {54.9, 10.0}, 5.0));
    EXPECT_FALSE(outline_contains(pair, {55.0, 10.0}, 5.0));
    const std::vector<Point> square{{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}};
    // Four points form a polygon that is tested for inside, so (12, 5) is out even though it lies
    // within 5 of the right side.
    EXPECT_TRUE(outline_contains(square, {2.0, 8.0}, 5.0));
    EXPECT_FALSE(outline_contains(square, {12.0, 5.0}, 5.0));
    EXPECT_FALSE(outline_contains({}, {0.0, 0.0}, 5.0));

    // Layout and screen coincide here: y upwards over a 100-pixel canvas.
    const Canvas_rect canvas{0.0, 0.0, 100.0, 100.0};
    const View_transform transform = view_transform(Point{50.0, 50.0}, 100.0, canvas);
    std::map<std::string, std::vector<Point>> outlines;
    outlines["a"] = {{0.0, 0.0}, {80.0, 0.0}, {80.0, 80.0}, {0.0, 80.0}};
    outlines["b"] = {{10.0, 90.0}};
    outlines["c"] = {{40.0, 40.0}, {60.0, 40.0}, {60.0, 60.0}};
    // The mouse y flips into layout, so (57, 47) is layout (57, 53): inside the square a, and
    // inside the triangle c, which holds the points with y no greater than x.
    EXPECT_EQ(compartments_under_mouse(outlines, transform, canvas, {57.0, 47.0}, 5.0),
              (std::vector<std::string>{"a", "c"}));
    // (11, 10) is layout (11, 90): outside a, which ends at y 80, and 1 away from b's single
    // point.
    EXPECT_EQ(compartments_under_mouse(outlines, transform, canvas, {11.0, 10.0}, 5.0),
              (std::vector<std::string>{"b"}));
    EXPECT_TRUE(compartments_under_mouse(outlines, transform, canvas, {0.0, 45.0}, 5.0).empty());
}
