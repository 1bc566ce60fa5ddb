/*
 * Tests Vistrel's info pane, tracing state, highlight drawing and blocked-module view on a small
 * network whose reactions R1 to R3 form a cycle with no source. Each test builds a fresh Vistrel
 * through cycle_example or module_example. These rebuild the network and run the consistency check
 * before choosing a neighbour view, so show_element_info starts with check results that match the
 * network. Each test then calls show_element_info, toggle_blocked_module_view, rebuild_network and
 * on_tab_over_canvas in turn. After each step it compares pane_lines and selection fields, because
 * each call's result depends on the state the previous call left.
 */
#include "app/cycle_example.h"
#include "app/rodov_view.h"
#include "app/vistrel.h"
#include "gui/shape_batch.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Runs the consistency check with its flag set to true and throws away what it prints, so test
// output stays quiet; the printed text is never checked.
void run_check(Vistrel& v) {
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    // GetCapturedStdout ends the capture started above, so the two calls must stay paired before
    // any other capture begins.
    testing::internal::GetCapturedStdout();
}

// R1 to R3 a blocking cycle with no source; R4 and EX_D blocked behind it.
void cycle_example(Vistrel& v) {
    add_cycle_example(*v.model);
    // The compartment record supplies the "(cytosol)" suffix that the expected species lines
    // carry.
    v.model->compartments["c"] = Compartment{"cytosol", ""};
    // The network is rebuilt before the check runs, so the check and the views both read the same
    // numbering.
    v.rebuild_network();
    v.shown.reaction_status = status_fba;
    run_check(v);
    // The neighbour view is chosen only after the check, since the tracing it shows reads the
    // check results.
    Vistrel::set_neighbour_view(&v, neighbour_rodov_ureruz, nullptr);
}

} // namespace

// Expected pane when hovering EX_D: a title line, then the three cycle species that block it.
const Lines ex_d_sources{"$tSpecies inducing inconsitency in EX_D [EX_D]", "A [A] (cytosol)",
                         "B [B] (cytosol)", "C [C] (cytosol)"};
const Lines r4_sources{"$tSpecies inducing inconsitency in R4 [R4]", "A [A] (cytosol)", "B [B] (cytosol)",
                       "C [C] (cytosol)"};
// Expected pane for species B: the reactions it blocks and the species group it belongs to, each
// list opened by a heading line and a tab line.
const Lines b_source{"$tInconsistency-inducing species - B [B] (cytosol)",
                     "${255;0;0}Blocked reactions (source):",
                     "\t",
                     "EX_D [EX_D]",
                     "R4 [R4]",
                     "",
                     "${15;58;127}Constraining species group (sink&source - unsupp):",
                     "\t",
                     "A [A] (cytosol)",
                     "B [B] (cytosol)",
                     "C [C] (cytosol)"};

TEST(RodovView, StateMachineOnTheCycleExample) {
    Vistrel v;
    cycle_example(v);
    const int ex_d = element(v, "EX_D");
    const int r4 = element(v, "R4");
    const int b = element(v, "B");

    // Hovering a blocked reaction with nothing selected.
    v.show_element_info(ex_d, true);
    EXPECT_EQ(v.views.pane_lines, ex_d_sources);
    // Hovering alone fills traced_sources but leaves traced_reaction at -1; only a selected
    // reaction becomes traced.
    EXPECT_EQ(v.selection.traced_reaction, -1);
    EXPECT_EQ(v.selection.traced_sources.size(), 3u);

    // Selecting a blocked reaction traces it.
    v.selection.selected = r4;
    v.show_element_info(r4, true);
    EXPECT_EQ(v.views.pane_lines, r4_sources);
    EXPECT_EQ(v.selection.traced_reaction, r4);

    // Hovering one of its sources: the source's text wins.
    v.show_element_info(b, true);
    EXPECT_EQ(v.views.pane_lines, b_source);
    // Hovering a source does not trace it, so traced_species stays -1 until B is selected.
    EXPECT_EQ(v.selection.traced_species, -1);

    // Selecting the source keeps the reaction traced.
    v.selection.selected = b;
    v.show_element_info(b, true);
    EXPECT_EQ(v.views.pane_lines, b_source);
    EXPECT_EQ(v.selection.traced_species, b);
    // Selecting the source keeps the earlier traced reaction, so the reaction-then-species chain
    // survives.
    EXPECT_EQ(v.selection.traced_reaction, r4);

    // Selecting a reaction that is not blocked resets the state and empties the pane.
    v.selection.selected = element(v, "R1");
    v.show_element_info(v.selection.selected, true);
    EXPECT_TRUE(v.views.pane_lines.empty());
    EXPECT_EQ(v.selection.traced_reaction, -1);
    EXPECT_TRUE(v.selection.traced_sources.empty());

    // Another status shows nothing and leaves the pane.
    v.views.pane_lines = {"kept"};
    v.shown.reaction_status = status_dynamic;
    // With a status other than FBA, show_element_info leaves pane_lines untouched, which the
    // "kept" sentinel proves.
    v.show_element_info(ex_d, true);
    EXPECT_EQ(v.views.pane_lines, Lines{"kept"});
}

TEST(RodovView, AnEditHidesTheResults) {
    Vistrel v;
    cycle_example(v);
    // Renaming R1 and rebuilding leaves the check results older than the network, so
    // show_element_info shows nothing and the sentinel stays.
    v.model->reactions["R1"].name = "renamed";
    v.rebuild_network();
    v.views.pane_lines = {"kept"};
    v.show_element_info(element(v, "EX_D"), true);
    EXPECT_EQ(v.views.pane_lines, Lines{"kept"});
}

TEST(RodovView, HighlightsStayFiniteWhenNodesCoincide) {
    Vistrel v;
    cycle_example(v); // every node at 0,0: wedges of length 0
    v.selection.selected = element(v, "R4");
    v.show_element_info(v.selection.selected, true);
    v.selection.selected = element(v, "B");
    v.show_element_info(v.selection.selected, true);
    Screen_frame frame;
    frame.canvas = Canvas_rect{0.0, 0.0, 200.0, 200.0};
    frame.transform = view_transform(Point{0.0, 0.0}, 10.0, frame.canvas);
    const Node_palette palette;
    // The palette is a local default, while every other input refers to state inside v.
    const Rodov_inputs in{*v.model, v.network, v.shown, v.check, v.trace, v.highlight, palette};
    Shape_batch batch;
    int edges = 0;
    // The edge drawer only counts its calls, so the test checks how many edges rodov_show asks for
    // without drawing any.
    const Edge_drawer count_edges = [&edges](Shape_batch&, ALLEGRO_COLOR, int, int) { ++edges; };
    rodov_show(in, v.selection, v.selection.selected, &batch, &frame, count_edges, nullptr);
    EXPECT_FALSE(batch.vertices.empty());
    EXPECT_EQ(edges, 6); // R1 to R3 with their two species each
    for (const auto& vertex : batch.vertices) {
        // Coinciding nodes give zero-length directions, and any NaN or infinity from normalising
        // them would surface here.
        ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
    }
}

TEST(RodovView, ZeroLengthWedgeDrawsNothing) {
    Shape_batch batch;
    // Equal endpoints give no direction, so wedge emits no vertices.
    wedge(batch, {5.0, 5.0}, {5.0, 5.0}, 3.0, rgba8(0, 0, 0));
    EXPECT_TRUE(batch.vertices.empty());
    wedge(batch, {5.0, 5.0}, {25.0, 5.0}, 3.0, rgba8(0, 0, 0));
    ASSERT_EQ(batch.vertices.size(), 3u);
    // A wedge of width 3 from (5,5) to (25,5) puts its base corners half the width either side of
    // the start: y = 5 + 1.5 = 6.5 and 5 - 1.5 = 3.5.
    EXPECT_FLOAT_EQ(batch.vertices[0].y, 6.5f);
    EXPECT_FLOAT_EQ(batch.vertices[1].y, 3.5f);
}

namespace {

// The cycle example with a hidden extra record and distinct positions; EX_D's module is EX_D, D, R4.
void module_example(Vistrel& v) {
    // Z and Q are hidden, so the check's numbering, which counts hidden records, differs from the
    // network's; the module-view tests rely on this gap.
    add_reaction(*v.model, "Z", {{"Q", 1.0}}, {});
    v.model->reactions["Z"].hidden = true;
    v.model->species["Q"].hidden = true;
    cycle_example(v);
    // Reactions get (x, -x) for x = 1, 2, and so on, and species continue the same count at (x,
    // 2x), while saved_position gets (100 + x, 0). Every value is distinct, so a restore that
    // swapped records would be caught.
    double x = 1.0;
    for (auto& entry : v.model->reactions) {
        entry.second.position = {x, -x};
        entry.second.saved_position = {100.0 + x, 0.0};
        x += 1.0;
    }
    for (auto& entry : v.model->species) {
        entry.second.position = {x, 2.0 * x};
        x += 1.0;
    }
    v.rebuild_network();
    run_check(v);
    Vistrel::set_neighbour_view(&v, neighbour_blocked_module, nullptr);
    // Selecting EX_D in blocked-module mode fills selection.module, which
    // toggle_blocked_module_view needs before it can enter the view.
    v.selection.selected = element(v, "EX_D");
    v.show_element_info(v.selection.selected, true);
}

// Holds one record's hidden flag and position, compared as a pair so a round trip is checked for
// both at once.
struct Record_view {
    bool hidden;
    std::array<double, 2> position;
    bool operator==(const Record_view& o) const { return hidden == o.hidden && position == o.position; }
};

// Lists reactions first, then species, in the model maps' iteration order, so two calls on an
// unchanged model give equal vectors.
std::vector<Record_view> record_views(const FBA_model& m) {
    std::vector<Record_view> out;
    for (const auto& e : m.reactions) {
        out.push_back({e.second.hidden, e.second.position});
    }
    for (const auto& e : m.species) {
        out.push_back({e.second.hidden, e.second.position});
    }
    return out;
}

} // namespace

TEST(ModuleView, RoundTripRestoresFlagsAndPositions) {
    Vistrel v;
    module_example(v);
    EXPECT_EQ(v.views.pane_lines,
              (Lines{"$tBlocked Module around EX_D [EX_D]", "${255;0;0}Reactions:", "\t", "EX_D [EX_D]",
                     "R4 [R4]", "${128;0;0}Species:", "\t", "D [D] (cytosol)"}));
    const std::vector<Record_view> before = record_views(*v.model);

    // Argument 1 enters the view: the network holds only the three module records, renumbered
    // EX_D, R4, D as 0 to 2, and the selection moves to EX_D's new index 0.
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    ASSERT_TRUE(v.views.module_view);
    EXPECT_EQ(v.network.node_ids, (std::vector<std::string>{"EX_D", "R4", "D"}));
    EXPECT_EQ(v.selection.selected, 0);
    EXPECT_EQ(v.selection.module, (std::set<int>{0, 1, 2}));
    v.model->reactions["R4"].position = {7.0, 7.0};      // as a layout would
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr); // already shown: nothing
    EXPECT_EQ(v.network.node_count, 3);

    // Argument 2 leaves the view: flags and positions return to their earlier values, and the
    // position set inside the view is kept as R4's saved_position.
    Vistrel::toggle_blocked_module_view(&v, 2, nullptr);
    EXPECT_FALSE(v.views.module_view);
    EXPECT_EQ(record_views(*v.model), before);
    EXPECT_EQ(v.model->reactions["R4"].saved_position, (std::array<double, 2>{7.0, 7.0}));
    // The check before the switch describes the model again.
    EXPECT_EQ(v.selection.rebuilds_since_check, 0);
    // A second exit finds no view to leave, so the records stay unchanged.
    Vistrel::toggle_blocked_module_view(&v, 2, nullptr);
    EXPECT_EQ(record_views(*v.model), before);
}

// None of three attempts enters the view: one with a status other than FBA, one with another
// neighbour view, and one with an empty module.
TEST(ModuleView, NothingHappensWithoutAUsableModule) {
    Vistrel v;
    module_example(v);
    const std::vector<Record_view> before = record_views(*v.model);
    v.shown.reaction_status = status_always_on;
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    v.shown.reaction_status = status_fba;
    v.selection.neighbour_view = neighbour_ego_centric;
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    v.selection.neighbour_view = neighbour_blocked_module;
    v.selection.selected = element(v, "R1"); // not blocked: empty module
    v.show_element_info(v.selection.selected, true);
    EXPECT_TRUE(v.selection.module.empty());
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    EXPECT_FALSE(v.views.module_view);
    EXPECT_EQ(record_views(*v.model), before);
}

TEST(ModuleView, CheckAndEditInsideTheViewKeepTheTracingStale) {
    Vistrel v;
    module_example(v);
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    run_check(v);
    // Check numbering counts hidden records; the view translates by id.
    Vistrel::set_neighbour_view(&v, neighbour_rodov_ureruz, nullptr);
    v.selection.selected = element(v, "R4");
    v.show_element_info(v.selection.selected, true);
    // Only the title line remains, because A, B and C lie outside the module's network and so no
    // source lines appear.
    EXPECT_EQ(v.views.pane_lines, Lines{"$tSpecies inducing inconsitency in R4 [R4]"});
    EXPECT_EQ(v.selection.traced_reaction, element(v, "R4"));

    v.model->reactions["R4"].name = "edited";
    v.rebuild_network();
    Vistrel::toggle_blocked_module_view(&v, 2, nullptr);
    // The edit made inside the view survives the exit, so the check stays stale and
    // show_element_info leaves the sentinel in place.
    EXPECT_NE(v.selection.rebuilds_since_check, 0);
    v.views.pane_lines = {"kept"};
    v.selection.selected = element(v, "EX_D");
    v.show_element_info(v.selection.selected, true);
    EXPECT_EQ(v.views.pane_lines, Lines{"kept"});
}

TEST(ModuleView, ResetLeavesTheViewWithoutRestoring) {
    Vistrel v;
    module_example(v);
    Vistrel::toggle_blocked_module_view(&v, 1, nullptr);
    ASSERT_TRUE(v.views.module_view);
    v.reset_model();
    EXPECT_FALSE(v.views.module_view);
    add_reaction(*v.model, "R", {{"A", 1.0}}, {});
    v.model->reactions["R"].position = {3.0, 4.0};
    v.rebuild_network();
    // After the reset there is no view to leave, so R keeps its position and the network keeps its
    // two nodes, R and A.
    Vistrel::toggle_blocked_module_view(&v, 2, nullptr); // nothing to leave
    EXPECT_EQ(v.model->reactions["R"].position, (std::array<double, 2>{3.0, 4.0}));
    EXPECT_EQ(v.network.node_count, 2);
}

TEST(ViewCaches, RebuildDropsOrCarriesThemById) {
    Vistrel v;
    module_example(v);
    ASSERT_EQ(v.selection.module.size(), 3u);
    Vistrel::set_neighbour_view(&v, neighbour_ancestry, nullptr);
    v.selection.selected = element(v, "D");
    v.show_element_info(v.selection.selected, true);
    EXPECT_EQ(v.views.tree_root, element(v, "D"));
    EXPECT_FALSE(v.views.pathway_tree.empty());

    // Removing records renumbers D; nothing may index the old network.
    v.model->reactions["R1"].hidden = true;
    v.model->reactions["R2"].hidden = true;
    v.rebuild_network();
    // Hiding R1 and R2 renumbers the nodes, so the rebuild drops the index-keyed tree. Showing D
    // again recomputes it, and every tree node must index the new network.
    EXPECT_EQ(v.views.tree_root, -1);
    EXPECT_TRUE(v.views.pathway_tree.empty());
    v.show_element_info(v.selection.selected, true);
    EXPECT_EQ(v.views.tree_root, element(v, "D"));
    for (const auto& layer : v.views.pathway_tree) {
        for (const Tree_node& node : layer) {
            EXPECT_LT(node.element, v.network.node_count);
        }
    }

    // The selected module is found again in the new numbering.
    Vistrel::set_neighbour_view(&v, neighbour_blocked_module, nullptr);
    v.selection.selected = element(v, "EX_D");
    v.show_element_info(v.selection.selected, true);
    v.model->reactions["R3"].hidden = true;
    v.rebuild_network();
    // Unlike the tree, the module is carried over by record id and mapped to the new indexes.
    EXPECT_EQ(v.selection.module, (std::set<int>{element(v, "EX_D"), element(v, "R4"), element(v, "D")}));
    EXPECT_EQ(v.views.module_root, element(v, "EX_D"));

    // An outline selection carries no module.
    v.selection.selected = -2;
    v.rebuild_network();
    EXPECT_TRUE(v.selection.module.empty());
}

TEST(NeighbourView, TabFlipsTheDirectionAndRebuildsTheCachedTree) {
    Vistrel v;
    module_example(v);
    Vistrel::set_neighbour_view(&v, neighbour_ancestry, nullptr);
    v.on_tab_over_canvas(); // no cached tree and no window: only the direction flips
    EXPECT_EQ(v.views.ancestry_direction, 1);
    // A second Tab flips the direction back before R4 is shown.
    v.on_tab_over_canvas();
    v.selection.selected = element(v, "R4");
    v.show_element_info(v.selection.selected, true);
    // Ancestry of R4: its reactants are not producible (the cycle has no source).
    EXPECT_EQ(v.views.pane_lines[0], "$tR4 [R4]");
    EXPECT_EQ(v.views.pane_lines[1], "$rParents:");
    // With a cached tree, Tab flips the direction and rebuilds the tree for the same root, so
    // Parents becomes Children and Grandchildren.
    v.on_tab_over_canvas();
    EXPECT_EQ(v.views.ancestry_direction, 1);
    EXPECT_EQ(v.views.tree_root, element(v, "R4"));
    EXPECT_EQ(v.views.pane_lines, (Lines{"$tR4 [R4]", "$rChildren:", "\t", "D [D] (cytosol)",
                                         "$rGrandchildren:", "\t", "EX_D [EX_D]"}));
    // Other modes ignore Tab.
    Vistrel::set_neighbour_view(&v, neighbour_ego_centric, nullptr);
    v.on_tab_over_canvas();
    EXPECT_EQ(v.views.ancestry_direction, 1);
}

TEST(InfoPane, ElementMinusOneEmptiesThePane) {
    Vistrel v;
    v.views.pane_lines = {"x"};
    // An element of -1 empties the pane directly, and update_hover empties it too when no window
    // supplies a hovered element.
    v.show_element_info(-1, true);
    EXPECT_TRUE(v.views.pane_lines.empty());
    v.update_hover(false); // no window: nothing hovered, the pane is emptied
    EXPECT_TRUE(v.views.pane_lines.empty());
}
