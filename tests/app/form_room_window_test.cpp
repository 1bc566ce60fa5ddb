// The real window at its default size, fed through the run loop's own turn: in the "None" view
// pointing at an element shows its form, and the picture must stay where it was under the pointer.
#include "app/main_layout.h"
#include "app/run_loop_rules.h"
#include "app/vistrel.h"
#include "edit_test_model.h"
#include "gui/allegro_events.h"
#include "gui/allegro_fixture.h"
#include "view/hit_test.h"
#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The example, and the textbook core model where the models folder holds it.
std::vector<std::string> models() {
    std::vector<std::string> files{std::string(QM_SOURCE_DIR) + "/examples/example_network.xml"};
    const std::string textbook = std::string(QM_MODELS_DIR) + "/textbook_ecoli_core_L2.xml";
    struct stat info;
    if (stat(textbook.c_str(), &info) == 0) {
        files.push_back(textbook);
    }
    return files;
}

struct Pixel {
    int x = 0;
    int y = 0;
};

class FormRoomWindow : public ::testing::Test {
  protected:
    std::unique_ptr<Vistrel> v;
    Run_state run;

    // Opens the window on the model, its timer stopped so that the test decides when the queue
    // is empty, and waits for the first frame and the layout.
    void open(const std::string& file) {
        if (!allegro_harness().ready || allegro_harness().display == nullptr) {
            QM_NO_DISPLAY("no display available");
        }
        v.reset();
        run = Run_state{};
        testing::internal::CaptureStdout();
        v = std::make_unique<Vistrel>(file, std::set<std::string>{}, 0.9, 0.9);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(v->window.failed);
        ASSERT_NE(v->layout, nullptr);
        ASSERT_FALSE(v->model->is_empty());
        al_stop_timer(v->window.timer);
        run.shown_file = v->window.model_file;
        settle();                                        // the first frame and the layout
        turn(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE)); // the network drawn
    }

    void TearDown() override {
        v.reset();
        if (allegro_harness().display) {
            al_set_target_backbuffer(allegro_harness().display);
        }
    }

    // Frames until every queued input has reached the widgets. No frame is drawn without input, as
    // in the running window: a frame without the mouse moving would take the hover's form back.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((!run.input.empty() || run.first) && std::chrono::steady_clock::now() < deadline) {
            al_flush_event_queue(v->window.event_queue);
            v->run_turn(plain_event(ALLEGRO_EVENT_TIMER), run);
        }
        ASSERT_TRUE(run.input.empty());
        ASSERT_FALSE(run.first);
    }

    void turn(const ALLEGRO_EVENT& event) {
        al_flush_event_queue(v->window.event_queue);
        v->run_turn(event, run);
        settle();
    }

    void point_at(Pixel p) { turn(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, p.x, p.y, 0, 0)); }
    void press(Pixel p, unsigned button) {
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, p.x, p.y, 0, button));
    }
    void release(Pixel p, unsigned button) {
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, p.x, p.y, 0, button));
    }

    double edge() const { return v->layout->canvas->x2; }

    // Where the element is drawn now, to the nearest pixel.
    Pixel pixel_of(int element) const {
        const View_transform t = view_transform(v->view, v->canvas_rect());
        const Point at = t.to_canvas({v->network.positions[0][element], v->network.positions[1][element]});
        return {static_cast<int>(std::lround(at.first)), static_cast<int>(std::lround(at.second))};
    }

    // The first element of [from, to) whose own pixel, well inside the canvas, points at it; `wanted`
    // first when the model has it.
    int pointable(int from, int to, const std::string& wanted = "") const {
        const Canvas_rect canvas = v->canvas_rect();
        std::vector<int> candidates;
        const auto found = v->network.reaction_index.find(wanted);
        if (found != v->network.reaction_index.end()) {
            candidates.push_back(found->second);
        }
        for (int e = from; e < to; ++e) {
            candidates.push_back(e);
        }
        View_state probe = v->view;
        for (const int e : candidates) {
            const Pixel p = pixel_of(e);
            probe.mouse = {p.x, p.y};
            int hit = -1;
            if (p.x > canvas.x1 + 50 && p.x < canvas.x2 - 50 && p.y > canvas.y1 + 50 &&
                p.y < canvas.y2 - 50 &&
                find_element_at(probe, canvas, v->network.positions, v->network.outlines, hit) && hit == e) {
                return e;
            }
        }
        return -1;
    }

    // Presses the split bar and lets it go `by` pixels further right, a frame between the steps.
    void drag_split(double by) {
        const Pixel from{static_cast<int>(edge()),
                         static_cast<int>((v->layout->canvas->y1 + v->layout->canvas->y2) / 2.0)};
        const Pixel to{from.x + static_cast<int>(by), from.y};
        point_at(from);
        press(from, 1);
        point_at(to);
        release(to, 1);
    }
};

} // namespace

// The window opens with room for every form, the network fitted to that canvas; pointing at a
// reaction shows its form and moves nothing, so the right click that follows selects it.
TEST_F(FormRoomWindow, RightClickWhereAReactionsFormShowedSelectsIt) {
    for (const std::string& file : models()) {
        SCOPED_TRACE(file);
        open(file);
        if (HasFatalFailure()) {
            return;
        }
        const Main_layout& layout = *v->layout;
        ASSERT_EQ(v->selection.neighbour_view, 0); // "None"
        const double start = edge();
        const double width = al_get_display_width(v->window.display);
        EXPECT_GE(start, width / 2.0);
        for (const Input_view<Vistrel>* form : layout.forms) {
            EXPECT_LE(form->content_width(), form->x2 - form->x1) << form->title;
        }
        View_state fitted = v->view;
        ASSERT_TRUE(fit_view(fitted, v->network.positions, v->canvas_rect()));
        EXPECT_EQ(fitted.view_centre, v->view.view_centre);
        EXPECT_EQ(fitted.view_width, v->view.view_width);

        const int reaction = pointable(0, v->network.reaction_count, "R_PGK");
        ASSERT_NE(reaction, -1);
        const std::string id = v->network.node_ids[reaction];
        SCOPED_TRACE(id);
        const Pixel at = pixel_of(reaction);
        point_at(at);
        EXPECT_EQ(layout.mode, mode_edit_reaction);
        EXPECT_EQ(v->forms.edit_id, id);
        EXPECT_EQ(edge(), start);
        const Pixel now = pixel_of(reaction);
        EXPECT_EQ(now.x, at.x);
        EXPECT_EQ(now.y, at.y);

        press(at, 2);
        release(at, 2);
        EXPECT_EQ(v->selection.selected, reaction);
        EXPECT_EQ(layout.mode, mode_edit_reaction);
        EXPECT_EQ(v->forms.edit_id, id);
    }
}

// Dragged right of where the window put it, the split stays there while one form after another shows.
TEST_F(FormRoomWindow, SplitTheUserDraggedStaysWhenTheNextFormShows) {
    open(models().front());
    if (HasFatalFailure()) {
        return;
    }
    const Main_layout& layout = *v->layout;
    const double start = edge();
    drag_split(150.0);
    const double placed = edge();
    ASSERT_EQ(placed, start + 150.0);

    const int reaction = pointable(0, v->network.reaction_count);
    ASSERT_NE(reaction, -1);
    const Pixel at_reaction = pixel_of(reaction);
    point_at(at_reaction);
    EXPECT_EQ(layout.mode, mode_edit_reaction);
    EXPECT_EQ(edge(), placed);

    const int species =
        pointable(v->network.reaction_count, v->network.reaction_count + v->network.species_count);
    ASSERT_NE(species, -1);
    const Pixel at_species = pixel_of(species);
    point_at(at_species);
    EXPECT_EQ(layout.mode, mode_edit_species);
    EXPECT_EQ(edge(), placed);
    const Pixel now = pixel_of(species);
    EXPECT_EQ(now.x, at_species.x);
    EXPECT_EQ(now.y, at_species.y);
}
