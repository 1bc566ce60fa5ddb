/*
 * Opens a Vistrel main window on a real Allegro display and checks its size, its bitmap caches and
 * how it responds to layout changes and key commands. Every test builds its window through the
 * fixture's open, which uses 0.9 monitor fractions and captures console output. Each test ends by
 * pointing drawing back at the shared harness display.
 */
#include "analysis/network_builder.h"
#include "app/main_layout.h"
#include "app/run_loop_rules.h"
#include "app/vistrel.h"
#include "gui/allegro_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Sample model under the source tree; QM_SOURCE_DIR has to be defined when building.
const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";

class MainWindow : public ::testing::Test {
  protected:
    // A window can only be made with a working harness display; without one, QM_NO_DISPLAY handles
    // the test before anything is built.
    void SetUp() override {
        if (!allegro_harness().ready || allegro_harness().display == nullptr) {
            QM_NO_DISPLAY("no display available");
        }
    }

    // Stdout is dropped and stderr is kept in errors, so a failed assertion prints why the window
    // failed.
    std::unique_ptr<Vistrel> open(const std::string& file) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto v = std::make_unique<Vistrel>(file, std::set<std::string>{}, 0.9, 0.9);
        testing::internal::GetCapturedStdout();
        errors = testing::internal::GetCapturedStderr();
        return v;
    }

    std::string errors;
};

} // namespace

TEST_F(MainWindow, OpensAtTheMonitorFractionsWithItsWidgetsAndCaches) {
    auto v = open(example);
    ASSERT_FALSE(v->window.failed) << errors;
    ASSERT_NE(v->window.display, nullptr);
    ALLEGRO_MONITOR_INFO info;
    // Expects the window on the last adapter's monitor, using the same 0.9 fractions that open
    // passes.
    ASSERT_TRUE(al_get_monitor_info(al_get_num_video_adapters() - 1, &info));
    const Window_geometry g = window_geometry({info.x1, info.y1, info.x2, info.y2}, 0.9, 0.9);
    EXPECT_EQ(v->window.window_width, g.width);
    EXPECT_EQ(v->window.window_height, g.height);
    EXPECT_EQ(al_get_display_width(v->window.display), g.width);
    EXPECT_EQ(al_get_display_height(v->window.display), g.height);

    EXPECT_EQ(v->window.model_file, example);
    EXPECT_EQ(v->window.pending_title, ""); // given to the window as it was made
    ASSERT_NE(v->layout, nullptr);
    const Canvas_rect canvas = v->canvas_rect();
    ASSERT_TRUE(canvas.has_area());
    EXPECT_TRUE(bitmap_fits(v->bitmaps.network_bitmap, static_cast<int>(canvas.width()),
                            static_cast<int>(canvas.height())));
    // The low-resolution cache is half the canvas size in each dimension.
    EXPECT_TRUE(bitmap_fits(v->bitmaps.network_bitmap_low, static_cast<int>(canvas.width() * 0.5),
                            static_cast<int>(canvas.height() * 0.5)));
    EXPECT_TRUE(bitmap_fits(v->window.last_frame, g.width, g.height));
    EXPECT_NE(v->window.label_font, nullptr);
    EXPECT_NE(v->window.timer, nullptr);
    EXPECT_NE(v->window.event_queue, nullptr);
    // Resets the drawing target to the harness display, away from the one this window made, before
    // v is destroyed.
    al_set_target_backbuffer(allegro_harness().display);
}

TEST_F(MainWindow, AFileThatCannotBeReadOpensAnEmptyModel) {
    // An unreadable path still gives a working window, with an empty model and no file name
    // recorded.
    auto v = open("/nonexistent/model.xml");
    ASSERT_FALSE(v->window.failed) << errors;
    EXPECT_TRUE(v->model->is_empty());
    EXPECT_EQ(v->window.model_file, "");
    EXPECT_NE(v->layout, nullptr);
    al_set_target_backbuffer(allegro_harness().display);
}

TEST_F(MainWindow, SplitBarKeepsTheScaleAndRemakesTheCaches) {
    auto v = open(example);
    ASSERT_FALSE(v->window.failed) << errors;
    const Canvas_rect before = v->canvas_rect();
    // A known scale, so the rescale after the bar moves can be checked.
    v->view.view_width = 100.0;
    // The bar moved 100 pixels to the right.
    v->layout->canvas->x2 += 100.0;
    v->apply_canvas_action(resize_vertical_moved);
    const Canvas_rect after = v->canvas_rect();
    // Pixels per unit are kept: a canvas growing from 1000 to 1100 pixels takes view_width from
    // 100 to 110, with the old width truncated to int first.
    EXPECT_DOUBLE_EQ(v->view.view_width, 100.0 * after.width() / static_cast<int>(before.width()));
    EXPECT_TRUE(bitmap_fits(v->bitmaps.network_bitmap, static_cast<int>(after.width()),
                            static_cast<int>(after.height())));
    EXPECT_EQ(v->view.resize_indicator, 1);
    EXPECT_TRUE(v->redraw);
    al_set_target_backbuffer(allegro_harness().display);
}

TEST_F(MainWindow, UndoRedoAndDeleteKeysChangeTheModelAndLeaveAnOpenFormOpen) {
    auto v = open("");
    ASSERT_FALSE(v->window.failed) << errors;
    add_reaction(*v->model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v->rebuild_network();
    Species species;
    species.compartment = "c";
    ASSERT_TRUE(v->model->set_species("", "C", species));
    v->rebuild_network();

    // The form keeps its element by id, so a rebuild under it does not close it.
    v->layout->set_mode(1);
    // Undo takes back the set_species of C, and redo restores it.
    v->run_key_command(static_cast<int>(Key_command::undo));
    EXPECT_EQ(v->layout->mode, 1);
    EXPECT_EQ(v->model->species.count("C"), 0u);
    v->run_key_command(static_cast<int>(Key_command::redo));
    EXPECT_EQ(v->model->species.count("C"), 1u);

    // Shift+Delete on the selected species takes it out of the model, reactions kept.
    v->selection.selected = v->network.reaction_count + v->network.species_index.at("A");
    v->run_key_command(static_cast<int>(Key_command::remove_species));
    EXPECT_EQ(v->layout->mode, 1);
    EXPECT_EQ(v->selection.selected, -1);
    EXPECT_EQ(v->model->reactions.count("R1"), 1u);
    // A may be removed outright or only hidden; the test accepts either.
    EXPECT_TRUE(v->model->species.count("A") == 0 || v->model->species.at("A").hidden);
    EXPECT_TRUE(v->redraw);
    al_set_target_backbuffer(allegro_harness().display);
}
