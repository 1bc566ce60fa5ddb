// The real window fed through the run loop's own turn: Delete, Shift+Delete, Ctrl+Z and Ctrl+Y
// while a text input is typed into, a form that goes away while its field is clicked, the edit
// form of an element that leaves the model, and the title after New.
#include "app/e2e_driver.h"
#include "app/file_menu.h"
#include "app/main_layout.h"
#include "app/run_loop_rules.h"
#include "app/vistrel.h"
#include "edit_test_model.h"
#include "gui/allegro_events.h"
#include "gui/allegro_fixture.h"
#include "view/view_transform.h"

#include <allegro5/allegro_x.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";

// Near the box's left end: at the window's size the pane's scroll bar covers the forms' right column.
int box_x(const Text_input<Vistrel>& input) {
    return static_cast<int>(input.box_x1 + 10.0);
}
int box_y(const Text_input<Vistrel>& input) {
    return static_cast<int>((input.box_y1 + input.box_y2) / 2.0);
}

const ALLEGRO_EVENT delete_key = key_event(ALLEGRO_KEY_DELETE, 127);
const ALLEGRO_EVENT shift_delete_key = key_event(ALLEGRO_KEY_DELETE, 127, ALLEGRO_KEYMOD_SHIFT);
const ALLEGRO_EVENT undo_key = key_event(ALLEGRO_KEY_Z, 26, ALLEGRO_KEYMOD_CTRL);
const ALLEGRO_EVENT redo_key = key_event(ALLEGRO_KEY_Y, 25, ALLEGRO_KEYMOD_CTRL);

std::vector<ALLEGRO_EVENT> click_events(int x, int y) {
    return {mouse_event(ALLEGRO_EVENT_MOUSE_AXES, x, y, 0, 0),
            mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, 1),
            mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, 1)};
}

int centre_x(const Area& a) {
    return static_cast<int>((a.x1 + a.x2) / 2.0);
}
int centre_y(const Area& a) {
    return static_cast<int>((a.y1 + a.y2) / 2.0);
}

// While it lives an event waits in the window's queue: the turns queue their input and draw no
// frame, as when a busy machine lags behind the user.
class Frame_held {
  public:
    explicit Frame_held(ALLEGRO_EVENT_QUEUE* queue) {
        al_init_user_event_source(&source);
        al_register_event_source(queue, &source);
        ALLEGRO_EVENT waiting = plain_event(ALLEGRO_GET_EVENT_TYPE('Q', 'M', 't', 'k'));
        al_emit_user_event(&source, &waiting, nullptr);
    }
    ~Frame_held() { al_destroy_user_event_source(&source); }
    Frame_held(const Frame_held&) = delete;
    Frame_held& operator=(const Frame_held&) = delete;

  private:
    ALLEGRO_EVENT_SOURCE source;
};

// The example in the real window, its timer stopped so that the test decides when the queue is empty.
class RunLoopWindow : public ::testing::Test {
  protected:
    std::unique_ptr<Vistrel> v;
    Run_state run;

    void SetUp() override {
        if (!allegro_harness().ready || allegro_harness().display == nullptr) {
            QM_NO_DISPLAY("no display available");
        }
        testing::internal::CaptureStdout();
        v = std::make_unique<Vistrel>(example, std::set<std::string>{}, 0.9, 0.9);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(v->window.failed);
        ASSERT_NE(v->layout, nullptr);
        al_stop_timer(v->window.timer);
        run.shown_file = v->window.model_file;
        settle(); // the first frame and the layout
    }

    void TearDown() override {
        v.reset();
        if (allegro_harness().display) {
            al_set_target_backbuffer(allegro_harness().display);
        }
    }

    // Turns with nothing else waiting until every queued input has reached the widgets, as when
    // the user pauses between keys.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            al_flush_event_queue(v->window.event_queue);
            v->run_turn(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE), run);
        } while ((!run.input.empty() || run.first) && std::chrono::steady_clock::now() < deadline);
        ASSERT_TRUE(run.input.empty());
    }

    void turn(const ALLEGRO_EVENT& event) {
        v->run_turn(event, run);
        settle();
    }

    void click_at(int x, int y) {
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, x, y, 0, 0));
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, 1));
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, 1));
    }

    void click(const Text_input<Vistrel>& input) { click_at(box_x(input), box_y(input)); }

    void type(const std::string& text) {
        for (const char c : text) {
            turn(key_event(ALLEGRO_KEY_A, c));
        }
    }

    // Where an element is drawn now, in display pixels.
    std::pair<int, int> drawn_at(const std::string& id) const {
        const int e = element_of(*v, id);
        const Point p = view_transform(v->view, v->canvas_rect())
                            .to_canvas({v->network.positions[0][e], v->network.positions[1][e]});
        return {static_cast<int>(std::lround(p.first)), static_cast<int>(std::lround(p.second))};
    }

    // Points at the element; a form that the pointing shows may move the picture, and then the
    // pointer follows the element, as the user's does. The pointer rests there: no other frame is
    // drawn, since a frame without a move ends what pointing shows.
    std::pair<int, int> point_at(const std::string& id) {
        std::pair<int, int> at = drawn_at(id);
        for (int tries = 0; tries < 3; ++tries) {
            al_flush_event_queue(v->window.event_queue);
            v->run_turn(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, at.first, at.second, 0, 0), run);
            EXPECT_TRUE(run.input.empty());
            if (drawn_at(id) == at) {
                break;
            }
            at = drawn_at(id);
        }
        return at;
    }

    void right_click_at(std::pair<int, int> at) {
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, at.first, at.second, 0, 2));
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, at.first, at.second, 0, 2));
    }

    // Events that reach the widgets in the same frame, or each in a frame of its own.
    void feed(const std::vector<ALLEGRO_EVENT>& events, bool one_frame) {
        if (!one_frame) {
            for (const ALLEGRO_EVENT& event : events) {
                turn(event);
            }
            return;
        }
        {
            const Frame_held held(v->window.event_queue);
            for (const ALLEGRO_EVENT& event : events) {
                v->run_turn(event, run);
            }
        }
        settle();
    }

    // A move to the right pane's foot, below every form.
    ALLEGRO_EVENT pane_foot() const {
        const Canvas_rect canvas = v->canvas_rect();
        return mouse_event(ALLEGRO_EVENT_MOUSE_AXES, static_cast<int>(canvas.x2) + 100,
                           static_cast<int>(canvas.y2) - 30);
    }

    bool live(const std::string& id) const {
        const FBA_model& m = *v->model;
        if (m.species.count(id) != 0) {
            return !m.species.at(id).hidden;
        }
        return m.reactions.count(id) != 0 && !m.reactions.at(id).hidden;
    }

    Input_view<Vistrel>& form() { return *v->layout->forms[v->layout->mode - 1]; }

    // Where an element is drawn now, in display pixels.
    Point screen_point(const std::string& id) {
        const int e = element_of(*v, id);
        return view_transform(v->view, v->canvas_rect())
            .to_canvas({v->network.positions[0][e], v->network.positions[1][e]});
    }

    // Points at the element until the picture stands still under the pointer (a form shown on
    // hover may make room for itself), then clicks it with the right button.
    void right_click(const std::string& id) {
        Point at = screen_point(id);
        for (int tries = 0; tries < 5; ++tries) {
            turn(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, static_cast<int>(at.first),
                             static_cast<int>(at.second)));
            const Point now = screen_point(id);
            if (now == at) {
                break;
            }
            at = now;
        }
        const int x = static_cast<int>(at.first);
        const int y = static_cast<int>(at.second);
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, 2));
        turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, 2));
    }
};

} // namespace

TEST_F(RunLoopWindow, DeleteWhileTypingInAFormFieldLeavesTheModelAlone) {
    edit_element(*v, "M_co2_e"); // as a right-click on the species does
    ASSERT_EQ(v->layout->mode, mode_edit_species);
    Text_input<Vistrel>& name = *form().inputs[1];
    const std::string text = name.text;
    click(name);
    ASSERT_TRUE(name.editing);
    ASSERT_TRUE(v->layout->text_input_focused());
    const int step = v->model->current_step;

    turn(key_event(ALLEGRO_KEY_HOME, 0));
    turn(delete_key);
    turn(shift_delete_key);
    EXPECT_EQ(v->model->current_step, step);
    EXPECT_TRUE(live("M_co2_e"));
    EXPECT_TRUE(live("R_CO2t"));
    EXPECT_TRUE(live("R_EX_co2"));
    EXPECT_EQ(name.text, text); // the field ignores the key
    EXPECT_TRUE(name.editing);

    // The field still takes what it types.
    turn(key_event(ALLEGRO_KEY_A, 'a'));
    EXPECT_EQ(name.text, text + "a");

    // Enter ends the editing; Delete then deletes the species and its reactions.
    turn(key_event(ALLEGRO_KEY_ENTER, '\r'));
    ASSERT_FALSE(v->layout->text_input_focused());
    ASSERT_EQ(v->selection.selected, element_of(*v, "M_co2_e"));
    turn(delete_key);
    EXPECT_FALSE(live("M_co2_e"));
    EXPECT_FALSE(live("R_CO2t"));
    EXPECT_FALSE(live("R_EX_co2"));
}

// A reaction selected long before, then an add form's field, a table cell or the search field
// typed into; the click and the key may even arrive before a frame has handed the click over.
TEST_F(RunLoopWindow, DeleteWhileTypingElsewhereKeepsTheSelectedElement) {
    for (const bool burst : {false, true}) {
        for (const int field : {0, 1, 2}) {
            SCOPED_TRACE(std::string(burst ? "burst " : "") + std::to_string(field));
            v->selection.selected = element_of(*v, "R_CO2t");
            Text_input<Vistrel>* input = nullptr;
            if (field == 0) {
                Vistrel::open_form(v.get(), form_add_species, nullptr);
                input = form().inputs[0].get();
            } else if (field == 1) {
                edit_element(*v, "R_CO2t");
                ASSERT_FALSE(form().lists.empty());
                ASSERT_FALSE(form().lists[0]->cells.empty());
                input = form().lists[0]->cells.back().get();
            } else {
                input = v->layout->menu_bar->inputs[0].get();
            }
            settle();
            const int step = v->model->current_step;
            if (burst) {
                {
                    // No frame is drawn between the click and the key.
                    const Frame_held held(v->window.event_queue);
                    const int x = box_x(*input);
                    const int y = box_y(*input);
                    v->run_turn(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, x, y, 0, 0), run);
                    v->run_turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, 1), run);
                    v->run_turn(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, 1), run);
                    EXPECT_FALSE(input->editing);
                    v->run_turn(delete_key, run);
                }
                settle();
            } else {
                click(*input);
                turn(delete_key);
            }
            EXPECT_TRUE(input->editing);
            EXPECT_EQ(v->model->current_step, step);
            ASSERT_TRUE(live("R_CO2t"));
            // A click on the form's title ends the editing without touching the model.
            click_at(static_cast<int>(form().x1) + 40, static_cast<int>(form().y1) + 10);
            ASSERT_FALSE(v->layout->text_input_focused());
            EXPECT_EQ(v->model->current_step, step);
        }
    }
    // With no input focused Delete deletes the reaction.
    v->selection.selected = element_of(*v, "R_CO2t");
    turn(delete_key);
    EXPECT_FALSE(live("R_CO2t"));
    EXPECT_TRUE(live("M_co2_e"));
}

// Typing leaves the form holding changes, so the information pane does not take the pane back by
// itself: the deletion closes the form of the element it took.
TEST_F(RunLoopWindow, DeleteAfterTypingClosesTheFormOfTheDeletedSpecies) {
    right_click("M_co2_e");
    ASSERT_EQ(v->selection.selected, element_of(*v, "M_co2_e"));
    ASSERT_EQ(v->layout->mode, mode_edit_species);
    Text_input<Vistrel>& name = *form().inputs[1];
    click(name);
    ASSERT_TRUE(name.editing);
    turn(key_event(ALLEGRO_KEY_Q, 'Q'));
    turn(key_event(ALLEGRO_KEY_ENTER, '\r'));
    ASSERT_TRUE(v->forms.form_changed);
    const Button<Vistrel>& save_button = *form().buttons[0];
    ASSERT_EQ(save_button.label, "Save species");
    const int save_x = static_cast<int>((save_button.x1 + save_button.x2) / 2.0);
    const int save_y = static_cast<int>((save_button.y1 + save_button.y2) / 2.0);

    turn(delete_key);
    EXPECT_FALSE(live("M_co2_e"));
    EXPECT_FALSE(live("R_CO2t"));
    EXPECT_EQ(v->layout->mode, mode_pane);
    EXPECT_FALSE(v->forms.form_changed);

    // Where "Save species" was, a click changes nothing and complains of nothing.
    const int step = v->model->current_step;
    testing::internal::CaptureStdout();
    click_at(save_x, save_y);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("CHANGE COULD NOT BE APPLIED"), std::string::npos) << output;
    EXPECT_EQ(v->model->current_step, step);
    EXPECT_EQ(v->layout->mode, mode_pane);
}

// The load runs on the loading animation's worker; the form closes on the main thread after it.
TEST_F(RunLoopWindow, OpenOfAModelClosesTheEditFormOfTheOneBefore) {
    edit_element(*v, "M_co2_e");
    ASSERT_EQ(v->layout->mode, mode_edit_species);
    validate_text(&Vistrel::on_species_field, *v, 2, "typed");
    testing::internal::CaptureStdout();
    run_file_entry(*v, file_open, {Chooser_action::open, example});
    testing::internal::GetCapturedStdout();
    settle();
    EXPECT_TRUE(live("M_co2_e")); // the same id again, in another model
    EXPECT_EQ(v->layout->mode, mode_pane);
    EXPECT_FALSE(v->forms.form_changed);
}

// Pointing at a reaction shows its form while nothing is selected; a click into "Flux UB:" that
// reaches the window in the frame the pointer leaves the reaction lands in the form as the pane
// takes it away. No field nobody can see may keep the keys: the right click and Delete that
// follow select and delete the reaction.
TEST_F(RunLoopWindow, AFormThatGoesAwayWhileItsFieldIsClickedKeepsNoKeys) {
    const std::string reaction = "R_CO2t";
    // Found through the search field; once the entry is chosen the field has the keys no more.
    Text_input<Vistrel>& search = *v->layout->menu_bar->inputs[0];
    click(search);
    type(reaction);
    ASSERT_TRUE(search.list_open);
    const Text<Text_input<Vistrel>>& entries = *search.drop_down->content;
    click_at(centre_x(entries), static_cast<int>(entries.body_top() + entries.row_height() / 2.0));
    ASSERT_EQ(v->selection.searched, element_of(*v, reaction));
    ASSERT_FALSE(v->layout->text_input_focused());
    ASSERT_EQ(v->selection.selected, -1);

    std::pair<int, int> ring = point_at(reaction);
    ASSERT_EQ(v->layout->mode, mode_edit_reaction);
    const Text_input<Vistrel>& bound = *form().inputs[4];
    ASSERT_EQ(bound.label, "Flux UB:");
    feed(click_events(box_x(bound), box_y(bound)), true);
    EXPECT_EQ(v->layout->mode, mode_pane);
    EXPECT_FALSE(v->layout->text_input_focused());
    EXPECT_FALSE(bound.editing);

    ring = point_at(reaction);
    right_click_at(ring);
    right_click_at(ring);
    EXPECT_EQ(v->selection.selected, element_of(*v, reaction));
    turn(delete_key);
    EXPECT_FALSE(live(reaction));

    // The search field is shown whatever the pane shows: it keeps the keys when a form comes.
    click(search);
    ASSERT_TRUE(v->layout->text_input_focused());
    Vistrel::open_form(v.get(), form_add_species, nullptr);
    settle();
    EXPECT_EQ(v->layout->mode, mode_add_species);
    EXPECT_TRUE(v->layout->text_input_focused());
    EXPECT_TRUE(search.editing);
}

// Neither a form field nor the search field has an undo of its own: while one is typed into,
// Ctrl+Z and Ctrl+Y leave the model as it is; once the typing has ended they undo and redo. The
// click that starts or ends the typing may reach the window in the frame of the key.
TEST_F(RunLoopWindow, UndoAndRedoWhileTypingLeaveTheModelAlone) {
    const struct {
        bool search_field; // else the form's "Name:"
        bool one_frame;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.search_field ? "Search:" : "Name:") +
                     (c.one_frame ? " in one frame" : ""));
        edit_element(*v, "M_co2_e"); // as a right-click on the species does
        ASSERT_EQ(v->layout->mode, mode_edit_species);
        Text_input<Vistrel>& name = *form().inputs[1];
        ASSERT_EQ(name.label, "Name:");
        click(name);
        type("Q");
        turn(key_event(ALLEGRO_KEY_ENTER, '\r'));
        click_at(centre_x(*form().buttons[0]), centre_y(*form().buttons[0])); // "Save species"
        const std::string saved = v->model->species.at("M_co2_e").name;
        ASSERT_EQ(saved.back(), 'Q');
        const int step = v->model->current_step;
        const auto name_is = [&](const std::string& expected) {
            return v->model->species.at("M_co2_e").name == expected;
        };

        Text_input<Vistrel>& field = c.search_field ? *v->layout->menu_bar->inputs[0] : name;
        std::vector<ALLEGRO_EVENT> typing = click_events(box_x(field), box_y(field));
        typing.push_back(key_event(ALLEGRO_KEY_W, 'W'));
        typing.push_back(undo_key);
        feed(typing, c.one_frame);
        ASSERT_TRUE(v->layout->text_input_focused());
        EXPECT_EQ(v->model->current_step, step);
        EXPECT_TRUE(name_is(saved));
        EXPECT_TRUE(field.editing);
        EXPECT_EQ(field.text.back(), 'W'); // the field ignores the key too

        // A click on the form's title ends the typing: the keys act again.
        std::vector<ALLEGRO_EVENT> ending =
            click_events(static_cast<int>(form().x1) + 40, static_cast<int>(form().y1) + 10);
        ending.push_back(undo_key);
        feed(ending, c.one_frame);
        ASSERT_FALSE(v->layout->text_input_focused());
        EXPECT_EQ(v->model->current_step, step - 1);
        EXPECT_FALSE(name_is(saved));

        typing = click_events(box_x(field), box_y(field));
        typing.push_back(redo_key);
        feed(typing, c.one_frame);
        ASSERT_TRUE(v->layout->text_input_focused());
        EXPECT_EQ(v->model->current_step, step - 1);
        EXPECT_FALSE(name_is(saved));

        ending.back() = redo_key;
        feed(ending, c.one_frame);
        EXPECT_EQ(v->model->current_step, step);
        EXPECT_TRUE(name_is(saved));
    }
}

// When the machine is busy a click and the move after it reach the window before the next frame:
// the click still acts where it was made. A right click on a species, then the pointer off the
// canvas: the species is selected.
TEST_F(RunLoopWindow, ARightClickFollowedAtOnceByAMoveSelects) {
    const std::pair<int, int> at = point_at("M_co2_e");
    ASSERT_EQ(v->selection.selected, -1);
    feed({mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, at.first, at.second, 0, 2),
          mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, at.first, at.second, 0, 2), pane_foot()},
         true);
    EXPECT_EQ(v->selection.selected, element_of(*v, "M_co2_e"));
}

// A wheel turn over the canvas, then the pointer off it: the picture zooms.
TEST_F(RunLoopWindow, AWheelTurnFollowedAtOnceByAMoveZooms) {
    const std::pair<int, int> at = point_at("M_co2_e");
    const double width = v->view.view_width;
    feed({mouse_event(ALLEGRO_EVENT_MOUSE_AXES, at.first, at.second, 1), pane_foot()}, true);
    EXPECT_NEAR(v->view.view_width, width * v->view.zoom_base, 1e-9 * width);
}

// "Save species" clicked, then at once the File menu: the change is saved and the menu opens.
TEST_F(RunLoopWindow, AClickOnSaveFollowedAtOnceByOneOnFileDoesBoth) {
    edit_element(*v, "M_co2_e"); // as a right-click on the species does
    ASSERT_EQ(v->layout->mode, mode_edit_species);
    Text_input<Vistrel>& name = *form().inputs[1];
    click(name);
    type("Q");
    turn(key_event(ALLEGRO_KEY_ENTER, '\r'));
    const Button<Vistrel>& save = *form().buttons[0];
    ASSERT_EQ(save.label, "Save species");
    const Button<Vistrel>& file = *v->layout->menu_bar->openers[0];
    std::vector<ALLEGRO_EVENT> clicks = click_events(centre_x(save), centre_y(save));
    for (const ALLEGRO_EVENT& e : click_events(centre_x(file), centre_y(file))) {
        clicks.push_back(e);
    }
    feed(clicks, true);
    EXPECT_EQ(v->model->species.at("M_co2_e").name.back(), 'Q');
    EXPECT_TRUE(v->layout->menu_bar->bar_open);
    EXPECT_EQ(v->layout->menu_bar->current_opener, 0);
}

// What is typed into "Flux UB:" and not ended with Return: the click on "Save reaction" that ends
// the typing saves it, or, for a value the field refuses, refuses the save as with a red field. The
// keys and the click may reach the window in one frame.
TEST_F(RunLoopWindow, AClickOnSaveRightAfterTypingSavesWhatWasTyped) {
    const struct {
        const char* typed;
        bool one_frame;
        bool saved;
    } cases[] = {{"300", false, true}, {"250", true, true}, {"abc", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.one_frame ? " in one frame" : ""));
        right_click("R_LDH");
        ASSERT_EQ(v->selection.selected, element_of(*v, "R_LDH"));
        ASSERT_EQ(v->layout->mode, mode_edit_reaction);
        Text_input<Vistrel>& bound = *form().inputs[4];
        ASSERT_EQ(bound.label, "Flux UB:");
        const Button<Vistrel>& save = *form().buttons[0];
        ASSERT_EQ(save.label, "Save reaction");
        ASSERT_LT(save.y2, form().y2);
        const double before = v->model->reactions.at("R_LDH").upper_bound;
        ASSERT_TRUE(!c.saved || before != std::stod(c.typed));
        const int step = v->model->current_step;

        click(bound);
        ASSERT_TRUE(bound.editing);
        std::vector<ALLEGRO_EVENT> events(16, key_event(ALLEGRO_KEY_BACKSPACE, 8));
        for (const char ch : std::string(c.typed)) {
            events.push_back(key_event(ALLEGRO_KEY_A, ch));
        }
        for (const ALLEGRO_EVENT& e : click_events(centre_x(save), centre_y(save))) {
            events.push_back(e);
        }
        testing::internal::CaptureStdout();
        feed(events, c.one_frame);
        const std::string output = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(v->layout->text_input_focused());
        EXPECT_EQ(v->layout->mode, mode_edit_reaction);
        EXPECT_EQ(bound.text, c.typed); // the form still shows it
        if (c.saved) {
            EXPECT_EQ(v->model->reactions.at("R_LDH").upper_bound, std::stod(c.typed));
            EXPECT_EQ(v->model->current_step, step + 1);
            EXPECT_EQ(bound.state, input_valid);
            EXPECT_EQ(output.find("CHANGE COULD NOT BE APPLIED"), std::string::npos) << output;
        } else {
            EXPECT_EQ(v->model->reactions.at("R_LDH").upper_bound, before);
            EXPECT_EQ(v->model->current_step, step);
            EXPECT_EQ(bound.state, input_invalid);
            EXPECT_NE(output.find(refused_line()), std::string::npos) << output;
        }
    }
}

// Typed into "Flux UB:", then at once a click on File: the menu opens, and the form holds the value.
TEST_F(RunLoopWindow, AClickOnFileRightAfterTypingOpensTheMenu) {
    right_click("R_LDH");
    ASSERT_EQ(v->layout->mode, mode_edit_reaction);
    Text_input<Vistrel>& bound = *form().inputs[4];
    click(bound);
    type("\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b300");
    const Button<Vistrel>& file = *v->layout->menu_bar->openers[0];
    ASSERT_EQ(file.label, "File");
    click_at(centre_x(file), centre_y(file));
    EXPECT_TRUE(v->layout->menu_bar->bar_open);
    EXPECT_EQ(v->layout->menu_bar->current_opener, 0);
    EXPECT_FALSE(bound.editing);
    EXPECT_EQ(v->forms.edit_reaction.upper_bound, 300.0);
    EXPECT_TRUE(v->forms.form_changed);
}

// Typed into "Flux UB:", then at once a right click on a species: the species is selected.
TEST_F(RunLoopWindow, ARightClickOnTheCanvasRightAfterTypingSelects) {
    right_click("R_LDH");
    ASSERT_EQ(v->layout->mode, mode_edit_reaction);
    Text_input<Vistrel>& bound = *form().inputs[4];
    click(bound);
    type("300");
    ASSERT_TRUE(v->layout->text_input_focused());
    right_click("M_co2_e");
    EXPECT_FALSE(v->layout->text_input_focused());
    EXPECT_EQ(v->selection.selected, element_of(*v, "M_co2_e"));
}

TEST_F(RunLoopWindow, AfterNewTheTitleIsTheApplicationTitleAlone) {
    if (!e2e::have_x_tools()) {
        GTEST_SKIP() << "needs xdotool";
    }
    const unsigned long window = static_cast<unsigned long>(al_get_x_window_id(v->window.display));
    const auto title_becomes = [window](const std::string& expected) {
        std::string title;
        e2e::wait_until([&] { return (title = e2e::window_title(window)) == expected; }, e2e::patience);
        return title;
    };
    std::string reply;
    testing::internal::CaptureStdout();
    Vistrel::on_file_menu(v.get(), file_new, &reply);
    testing::internal::GetCapturedStdout();
    turn(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE));
    EXPECT_EQ(title_becomes("Quillmap 2.0"), "Quillmap 2.0");
}
