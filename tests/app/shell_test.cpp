/*
 * Exercises Vistrel around a model: load_model with its options, run_job without a window,
 * layout_graph, and the canvas actions behind mouse and split-bar events. Loads print to stdout,
 * so each goes through load_quietly. The tests expect a failed load to return 1 and leave the
 * model, network, file name, title, flags and selection as they were. Several tests set positions,
 * canvas and view by hand, so hit testing and zoom run on known numbers.
 */
#include "analysis/network_builder.h"
#include "app/vistrel.h"
#include "gui/area.h"
#include "tests/model/file_helpers.h"
#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";

// Capture begins before the load, so none of its messages reach the test log. The captured text
// goes to out only when a pointer is given.
int load_quietly(Vistrel& v, const std::string& file, std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    const int result = v.load_model(file);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out != nullptr) {
        *out = text;
    }
    return result;
}

std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(LoadModel, ReadsTheFileAndAppliesTheOptions) {
    Vistrel v;
    // -ps purges disconnected species and reports how many, -time and -FPS set the two print
    // flags, and the unknown option does not fail the load.
    v.options = {"-ps", "-time", "-FPS", "-unknown"};
    std::string out;
    ASSERT_EQ(load_quietly(v, example, &out), 0);
    EXPECT_EQ(v.window.model_file, example);
    EXPECT_EQ(v.window.pending_title, "Quillmap 2.0 - " + example);
    EXPECT_TRUE(v.print_times);
    EXPECT_TRUE(v.window.print_fps);
    EXPECT_NE(out.find("\nPurged 0 disconnected species before processing!\n"), std::string::npos) << out;
    EXPECT_GT(v.network.node_count, 0);
    EXPECT_EQ(v.network.reaction_count, v.model->count_visible_reactions());
    // check_reactions counts every reaction in the map, whereas reaction_count counts only visible
    // ones.
    EXPECT_EQ(v.check.check_reactions, static_cast<int>(v.model->reactions.size()));

    // Options act at every load: without "-time" the flag clears, "-FPS" stays once set.
    v.options = {};
    ASSERT_EQ(load_quietly(v, example, &out), 0);
    EXPECT_FALSE(v.print_times);
    EXPECT_TRUE(v.window.print_fps);
    EXPECT_EQ(out.find("Purged"), std::string::npos);
}

TEST(LoadModel, PurgeOfOrphansIsOneUndoableStep) {
    const std::string path = write_file("orphans.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level2" level="2" version="1"><model id="m">
<listOfCompartments><compartment id="c"/></listOfCompartments>
<listOfSpecies><species id="A" compartment="c"/><species id="B" compartment="c"/>
<species id="X" compartment="c"/><species id="Y" compartment="c"/><species id="Z" compartment="c"/>
</listOfSpecies>
<listOfReactions><reaction id="R"><listOfReactants><speciesReference species="A"/></listOfReactants>
<listOfProducts><speciesReference species="B"/></listOfProducts></reaction></listOfReactions>
</model></sbml>)");
    Vistrel v;
    v.options = {"-ps"};
    std::string out;
    ASSERT_EQ(load_quietly(v, path, &out), 0);
    // X, Y and Z take part in no reaction, so 3 of the 5 species go and A and B remain.
    EXPECT_NE(out.find("\nPurged 3 disconnected species before processing!\n"), std::string::npos) << out;
    EXPECT_EQ(v.model->count_visible_species(), 2);
    // The purge is recorded as step 0, so a single undo brings all three species back.
    EXPECT_EQ(v.model->current_step, 0);
    v.model->undo();
    EXPECT_EQ(v.model->count_visible_species(), 5);
}

TEST(LoadModel, AFailedLoadChangesNothing) {
    const std::string broken = write_file("broken.xml", "<sbml><model><listOf");
    Vistrel v;
    v.options = {"-time", "-FPS", "-ps"};
    ASSERT_EQ(load_quietly(v, example), 0);
    // Cleared so a title set by a failed load would show.
    v.window.pending_title.clear();
    v.selection.selected = 2;
    const FBA_model* before = v.model.get();
    const std::size_t species = v.model->species.size();
    const int nodes = v.network.node_count;
    // Neither a pipe nor a device is read: either could keep the load waiting or reading for good.
    const std::string pipe = testing::TempDir() + "qm_shell_pipe_" + std::to_string(getpid()) + ".xml";
    std::remove(pipe.c_str());
    // mkfifo fails on an existing path, hence the removal first and the process id in the name.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const std::string unreadable = "\n\n FBA_model::load: Could not load file with the given name!\n\n";
    // Five ways to fail: a missing path, truncated XML, a FIFO, a character device and a
    // directory. All but the truncated XML fail at the read with one message.
    for (const std::string& file : {std::string("/nonexistent/model.xml"), broken, pipe,
                                    std::string("/dev/null"), testing::TempDir()}) {
        // Empty options test that a failed load applies none: print_times, set by the first load,
        // must stay true.
        v.options = {};
        int result = 0;
        std::string out;
        EXPECT_TRUE(ends_without_a_writer(pipe, [&] { result = load_quietly(v, file, &out); })) << file;
        EXPECT_EQ(result, 1) << file;
        if (file != broken) {
            EXPECT_EQ(out, unreadable) << file;
        }
        // The same model object shows that the old model was kept, not swapped for a fresh one.
        EXPECT_EQ(v.model.get(), before);
        EXPECT_EQ(v.model->species.size(), species);
        EXPECT_EQ(v.network.node_count, nodes);
        EXPECT_EQ(v.window.model_file, example);
        EXPECT_EQ(v.window.pending_title, "");
        EXPECT_TRUE(v.print_times);
        EXPECT_EQ(v.selection.selected, 2);
    }
    std::remove(pipe.c_str());
}

TEST(LoadModel, AFailedFirstLoadLeavesAnEmptyModel) {
    Vistrel v;
    EXPECT_EQ(load_quietly(v, "/nonexistent/model.xml"), 1);
    EXPECT_TRUE(v.model->is_empty());
    EXPECT_EQ(v.window.model_file, "");
    EXPECT_FALSE(v.window.print_fps);
}

TEST(RunJob, WithoutAWindowTheJobRunsDirectly) {
    Vistrel v;
    int calls = 0;
    // With no window the job runs once on the spot, and its value, here 1 + 41, is returned.
    EXPECT_EQ(v.run_job([&] { return ++calls + 41; }), 42);
    EXPECT_EQ(calls, 1);
    // A null job yields 0.
    EXPECT_EQ(v.run_job(nullptr), 0);
    // The title waits for a window.
    ASSERT_EQ(load_quietly(v, example), 0);
    v.run_job([] { return 0; });
    EXPECT_EQ(v.window.pending_title, "Quillmap 2.0 - " + example);
}

TEST(LayoutGraph, PlacesEveryElementAndFitsTheView) {
    Vistrel v;
    ASSERT_EQ(load_quietly(v, example), 0);
    // Canvas as left, top, right, bottom: the checks below expect x within 0..800 and y within
    // 30..630.
    v.window.canvas = {0.0, 30.0, 800.0, 630.0};
    v.redraw = false;
    EXPECT_EQ(v.layout_graph(), 0);
    EXPECT_TRUE(v.redraw);
    const int n = v.network.node_count;
    ASSERT_EQ(v.network.positions[0].size(), static_cast<std::size_t>(n));
    ASSERT_EQ(v.network.positions[1].size(), static_cast<std::size_t>(n));
    const View_transform t = view_transform(v.view, v.window.canvas);
    int k = 0;
    // Visible reactions come first in the network, in map order, and the layout copies each one's
    // position back into the model.
    for (const auto& entry : v.model->reactions) {
        if (entry.second.hidden) {
            continue;
        }
        EXPECT_EQ(entry.second.position[0], v.network.positions[0][k]);
        EXPECT_EQ(entry.second.position[1], v.network.positions[1][k]);
        ++k;
    }
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(v.network.positions[0][i]) && std::isfinite(v.network.positions[1][i]));
        const Point p = t.to_canvas({v.network.positions[0][i], v.network.positions[1][i]});
        EXPECT_GE(p.first, 0.0);
        EXPECT_LE(p.first, 800.0);
        EXPECT_GE(p.second, 30.0);
        EXPECT_LE(p.second, 630.0);
    }
    // Cytosol and mitochondrion get outlines, the extracellular compartment none.
    EXPECT_EQ(v.network.outlines.count("c"), 1u);
    EXPECT_EQ(v.network.outlines.count("e"), 0u);
}

TEST(LayoutGraph, RenumbersAStaleNetworkFirst) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.rebuild_network();
    // R2 and species C arrive after the rebuild, so layout_graph must renumber first: 2 reactions
    // plus A, B and C make 5 nodes.
    add_reaction(*v.model, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    v.window.canvas = {0.0, 0.0, 400.0, 300.0};
    v.layout_graph();
    EXPECT_EQ(v.network.node_count, 5);
    EXPECT_EQ(v.network.positions[0].size(), 5u);
}

TEST(LayoutGraph, WithoutACanvasTheViewStays) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.rebuild_network();
    v.layout_graph();
    EXPECT_EQ(v.view.view_width, 1.0);
    EXPECT_EQ(v.view.view_centre, (Point{0.0, 0.0}));
}

namespace {

// Three elements at known places on a 100 x 100 canvas with one layout unit per pixel.
void three_nodes(Vistrel& v) {
    add_reaction(v.model.operator*(), "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.rebuild_network();
    // Network order is R1, A, B, placed at x 10, 50 and 90 on one row.
    v.network.positions = {std::vector<double>{10.0, 50.0, 90.0}, std::vector<double>{50.0, 50.0, 50.0}};
    v.window.canvas = {0.0, 0.0, 100.0, 100.0};
    v.view.view_centre = {50.0, 50.0};
    v.view.view_width = 100.0;
}

} // namespace

TEST(CanvasActions, RightPressSelectsWhatIsUnderTheMouse) {
    Vistrel v;
    three_nodes(v);
    int element = -1;
    // The pointer is about 2.2 pixels from A at 50, 50, close enough to hit element 1.
    v.view.mouse = {52.0, 51.0};
    EXPECT_TRUE(v.find_element_at(element));
    EXPECT_EQ(element, 1);
    EXPECT_EQ(v.apply_canvas_action(canvas_right_press), 0);
    EXPECT_EQ(v.selection.selected, 1);
    v.view.mouse = {30.0, 50.0};
    // 20 pixels from any element: a miss returns false and leaves the out value untouched, so 7
    // survives.
    element = 7;
    EXPECT_FALSE(v.find_element_at(element));
    EXPECT_EQ(element, 7);
    v.apply_canvas_action(canvas_right_press);
    EXPECT_EQ(v.selection.selected, -1);
}

TEST(CanvasActions, WheelAndPanMoveTheViewAndAskForARedraw) {
    Vistrel v;
    three_nodes(v);
    v.view.mouse = {50.0, 50.0};
    v.view.wheel = 1.0;
    v.redraw = false;
    v.apply_canvas_action(canvas_wheel);
    EXPECT_TRUE(v.redraw);
    // One wheel unit at the centre narrows the view from 100 to 90, and the wheel amount is reset
    // to 0.
    EXPECT_DOUBLE_EQ(v.view.view_width, 90.0);
    EXPECT_EQ(v.view.wheel, 0.0);

    v.redraw = false;
    v.apply_canvas_action(canvas_left_press);
    EXPECT_TRUE(v.view.panning);
    v.apply_canvas_action(canvas_left_release);
    EXPECT_FALSE(v.view.panning);
    v.apply_canvas_action(canvas_left_drag); // no pan: nothing
    EXPECT_FALSE(v.redraw);
    // Codes that name no canvas action change neither the view nor redraw.
    for (int code : {0, 7, 8, 14, 15, 16, 99}) {
        v.apply_canvas_action(code);
    }
    EXPECT_FALSE(v.redraw);
    EXPECT_DOUBLE_EQ(v.view.view_width, 90.0);
}

TEST(CanvasActions, SplitBarWithoutCacheKeepsTheWidthAndShowsTheArrow) {
    Vistrel v;
    three_nodes(v);
    const struct {
        int code;
        int indicator;
        bool redraw;
    } cases[] = {{resize_vertical_moved, 1, true},
                 {resize_horizontal_moved, 2, true},
                 {resize_vertical_over, 1, false},
                 {resize_horizontal_over, 2, false}};
    // Moving a bar asks for a redraw, while hovering over it only shows its arrow: 1 for the
    // vertical bar, 2 for the horizontal.
    for (const auto& c : cases) {
        v.redraw = false;
        v.view.resize_indicator = 0;
        v.apply_canvas_action(c.code);
        EXPECT_EQ(v.view.resize_indicator, c.indicator);
        EXPECT_EQ(v.redraw, c.redraw);
        // No cache bitmap to take the old width from: the width stays a number.
        EXPECT_EQ(v.view.view_width, 100.0);
    }
}
