/*
 * Covers the file chooser at two levels. First come the pure helpers that resolve a typed name
 * against the listed directory and choose a question and next step from mode, file kind and box
 * answer. Then comes the modal window that run_file_chooser runs over a Memory_file_system.
 * Modal_driver plays the user: each Step gets a Window_events handle and feeds it text, keys,
 * clicks or raw Allegro events. The driver counts opened windows and steps run, and flags a
 * timeout. After every run the caller's back buffer must be the target again and its queue
 * unpaused.
 */
#include "gui/allegro_fixture.h"
#include "gui/file_chooser.h"
#include "gui/font.h"
#include "gui/memory_file_system.h"
#include "gui/modal_driver.h"

#include <string>
#include <vector>

namespace {

// One row of the decision table: mode 0 opens and mode 1 saves, as the expected steps show.
struct Decision_case {
    int mode;
    const char* typed;
    File_kind kind;
    // Box answers index the labels given by chooser_question_text.
    int answer; // of the box, -1 when none is shown
    const char* path;
    Chooser_question question;
    Chooser_step step;
};

// Relative names are joined to the listed directory and absolute ones are kept, while an empty
// name resolves to the directory itself. Opening a missing file goes on only on answer 1. Saving
// over an existing file saves on 2, goes on on 1 and closes on 0 or with no answer. A directory is
// listed in either mode.
TEST(ChooserDecision, FollowsModePathStatusAndAnswer) {
    const char* listed = "/home/user";
    const Decision_case cases[] = {
        {0, "m.xml", File_kind::regular, -1, "/home/user/m.xml", Chooser_question::none, Chooser_step::open},
        {0, "/data/m.xml", File_kind::regular, -1, "/data/m.xml", Chooser_question::none, Chooser_step::open},
        {0, "sub", File_kind::directory, -1, "/home/user/sub", Chooser_question::none,
         Chooser_step::list_directory},
        {0, "", File_kind::directory, -1, "/home/user", Chooser_question::none, Chooser_step::list_directory},
        {0, "gone.xml", File_kind::none, 1, "/home/user/gone.xml", Chooser_question::missing,
         Chooser_step::go_on},
        {0, "gone.xml", File_kind::none, 0, "/home/user/gone.xml", Chooser_question::missing,
         Chooser_step::close},
        {0, "gone.xml", File_kind::none, -1, "/home/user/gone.xml", Chooser_question::missing,
         Chooser_step::close},
        {1, "new.svg", File_kind::none, -1, "/home/user/new.svg", Chooser_question::none, Chooser_step::save},
        {1, "/tmp/new.svg", File_kind::none, -1, "/tmp/new.svg", Chooser_question::none, Chooser_step::save},
        {1, "old.xml", File_kind::regular, 2, "/home/user/old.xml", Chooser_question::exists,
         Chooser_step::save},
        {1, "old.xml", File_kind::regular, 1, "/home/user/old.xml", Chooser_question::exists,
         Chooser_step::go_on},
        {1, "old.xml", File_kind::regular, 0, "/home/user/old.xml", Chooser_question::exists,
         Chooser_step::close},
        {1, "old.xml", File_kind::other, -1, "/home/user/old.xml", Chooser_question::exists,
         Chooser_step::close},
        {1, "sub", File_kind::directory, -1, "/home/user/sub", Chooser_question::none,
         Chooser_step::list_directory},
    };
    for (const Decision_case& c : cases) {
        // Labels each row so that a failure names its mode, typed name and answer.
        SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " '" + c.typed + "' answer " +
                     std::to_string(c.answer));
        EXPECT_EQ(resolve_chooser_path(c.typed, listed), c.path);
        EXPECT_EQ(chooser_question(c.mode, c.kind), c.question);
        EXPECT_EQ(chooser_decision(c.mode, c.kind, c.answer), c.step);
    }
}

// Labels follow answer order, so answer 1 is "Try another name" and 2 is "Save over", matching the
// steps in the table above.
TEST(ChooserDecision, QuestionsCarryTheirMessagesAndButtons) {
    std::string message;
    std::vector<std::string> labels;
    chooser_question_text(Chooser_question::missing, &message, &labels);
    EXPECT_EQ(message, "A file with this name does not exist!");
    EXPECT_EQ(labels, (std::vector<std::string>{"Cancel", "Try another name"}));
    chooser_question_text(Chooser_question::exists, &message, &labels);
    EXPECT_EQ(message, "A file with this name already exists!");
    EXPECT_EQ(labels, (std::vector<std::string>{"Cancel", "Try another name", "Save over"}));
}

// The modal window itself, driven through its own queue.
class Chooser_window : public Window_test {
  protected:
    // Holds /home/user/a.xml and sub/inside.xml, so the listing reads "..", "sub", "a.xml" in rows
    // 0 to 2.
    Memory_file_system fs;
    Modal_driver driver;
    // The calling window's queue, which the chooser must leave unpaused.
    ALLEGRO_EVENT_QUEUE* caller = nullptr;

    void SetUp() override {
        Window_test::SetUp();
        // A skipped window fixture sets up no files and no queue, so TearDown then sees a null
        // caller.
        if (IsSkipped())
            return;
        fs.add("/home/user/a.xml", File_kind::regular);
        fs.add("/home/user/sub/inside.xml", File_kind::regular);
        caller = al_create_event_queue();
    }
    void TearDown() override {
        if (caller)
            al_destroy_event_queue(caller);
    }

    Chooser_choice run(int mode) {
        // Every run in this fixture is titled "Save model as", whatever its mode, and uses the
        // shared driver.
        Chooser_choice choice = run_file_chooser(caller, "Save model as", mode, 60.0, fs, &driver);
        EXPECT_FALSE(driver.timed_out);
        // However the chooser ended, the caller draws where it drew before and its queue runs.
        EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display));
        EXPECT_FALSE(al_is_event_queue_paused(caller));
        return choice;
    }

    // Measures one line of the size-20 arial widget font, loading and destroying it on every call.
    static double font_line() {
        ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20.0);
        double lh = line_height(font);
        al_destroy_font(font);
        return lh;
    }
    static double label_width(const std::string& label) {
        ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20.0);
        double w = text_width(font, label);
        al_destroy_font(font);
        return w;
    }
    // Row k of the listing: under the name input, the listing's frame and its title row.
    static double item_y(int k) { return 2 * 10 + font_line() + 3 + 30 + (k + 0.5) * 30; }
    // The chooser's Cancel button, left of the action button.
    static void click_cancel(const Window_events& w, const char* action) {
        // Buttons are a line plus 20 high with gaps of 0.31 of that height in an 800 by 600
        // window. The action button ends one gap from the right, Cancel one gap left of it, and
        // both are centred half a height above the bottom gap.
        const double h = font_line() + 20, gap = 0.31 * h;
        const double action_x1 = 800 - gap - (label_width(action) + 20);
        const double width = label_width("Cancel") + 20;
        w.click(action_x1 - gap - width / 2, 600 - gap - h / 2);
    }
    // Button i of a box laid out right to left.
    static void click_box_button(const Window_events& w, const std::vector<std::string>& labels,
                                 std::size_t i) {
        const double hb = font_line() + 20, g = 0.31 * hb;
        double x = al_get_display_width(w.display), width = 0;
        // Walks leftwards from the right edge by each width plus gap up to button i, so x ends at
        // button i's left edge and label 0 is rightmost.
        for (std::size_t k = 0; k <= i; ++k) {
            width = label_width(labels[k]) + 20;
            x -= width + g;
        }
        w.click(x + width / 2, al_get_display_height(w.display) - g - hb / 2);
    }
};

TEST_F(Chooser_window, ClickOnALoadableFileOpensIt) {
    // A single click on row 2 picks the loadable file, and the chooser is its only, 800-wide
    // window.
    driver.steps = {[](const Window_events& w) { w.click(100, item_y(2)); }}; // .., sub, a.xml
    Chooser_choice choice = run(0);
    EXPECT_EQ(choice.action, Chooser_action::open);
    EXPECT_EQ(choice.path, "/home/user/a.xml");
    EXPECT_EQ(driver.windows_opened, 1);
    EXPECT_EQ(driver.window_widths.at(0), 800);
}

// In save mode, Enter on "sub" lists that directory, and the next Enter saves x.xml inside it.
// Only one window opens, so no question box appeared.
TEST_F(Chooser_window, ATypedDirectoryIsListedAndTheNameFieldEmptied) {
    driver.steps = {[](const Window_events& w) {
                        w.type("sub");
                        w.enter();
                    },
                    [](const Window_events& w) {
                        w.type("x.xml");
                        w.enter();
                    }};
    Chooser_choice choice = run(1);
    EXPECT_EQ(choice.action, Chooser_action::save);
    EXPECT_EQ(choice.path, "/home/user/sub/x.xml");
    EXPECT_EQ(driver.windows_opened, 1);
}

TEST_F(Chooser_window, AnAbsoluteNameIsTakenAsItIs) {
    driver.steps = {[](const Window_events& w) {
        w.type("/tmp/new.svg");
        w.enter();
    }};
    Chooser_choice choice = run(1);
    EXPECT_EQ(choice.action, Chooser_action::save);
    EXPECT_EQ(choice.path, "/tmp/new.svg");
}

TEST_F(Chooser_window, OpeningAMissingFileAsksAndTryAnotherNameGoesOn) {
    driver.steps = {[](const Window_events& w) {
                        w.type("gone.xml");
                        w.enter();
                    },
                    [](const Window_events& w) { w.enter(); }, // the box: "Try another name"
                    [](const Window_events& w) { w.click(100, item_y(2)); }};
    Chooser_choice choice = run(0);
    // The missing-file box is a second window, narrower than the chooser.
    EXPECT_EQ(driver.windows_opened, 2);
    EXPECT_LT(driver.window_widths.at(1), 800);
    EXPECT_EQ(choice.action, Chooser_action::open);
    EXPECT_EQ(choice.path, "/home/user/a.xml");
}

// Cancel in the box ends the chooser at once, so only the two steps run.
TEST_F(Chooser_window, OpeningAMissingFileThenCancelInTheBoxClosesWithNothing) {
    const std::vector<std::string> labels{"Cancel", "Try another name"};
    driver.steps = {[](const Window_events& w) {
                        w.type("gone.xml");
                        w.enter();
                    },
                    [&](const Window_events& w) { click_box_button(w, labels, 0); }};
    Chooser_choice choice = run(0);
    EXPECT_EQ(driver.windows_opened, 2);
    EXPECT_EQ(driver.steps_run(), 2u);
    EXPECT_EQ(choice.action, Chooser_action::cancel);
}

TEST_F(Chooser_window, SavingOverAnExistingFileAsksFirst) {
    const std::vector<std::string> labels{"Cancel", "Try another name", "Save over"};
    struct Case {
        std::size_t button;
        Chooser_action action;
    };
    // Each pass uses its own Modal_driver so that steps and counts start afresh; button 2, "Save
    // over", keeps the existing path and button 0 cancels.
    for (const Case& c : {Case{2, Chooser_action::save}, Case{0, Chooser_action::cancel}}) {
        Modal_driver local;
        local.steps = {[](const Window_events& w) {
                           w.type("a.xml");
                           w.enter();
                       },
                       [&](const Window_events& w) { click_box_button(w, labels, c.button); }};
        Chooser_choice choice = run_file_chooser(caller, "Save model as", 1, 60.0, fs, &local);
        EXPECT_EQ(local.windows_opened, 2);
        EXPECT_EQ(choice.action, c.action) << c.button;
        if (c.action == Chooser_action::save) {
            EXPECT_EQ(choice.path, "/home/user/a.xml");
        }
        EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display));
    }
}

// Clicking Cancel, pressing Escape and closing the window each end an open-mode chooser with
// cancel after a name was typed, and each restores the caller's target and queue.
TEST_F(Chooser_window, CancelEscapeAndClosingEndIt) {
    const std::vector<Modal_driver::Step> endings{
        [](const Window_events& w) { click_cancel(w, "Open file"); },
        [](const Window_events& w) { w.escape(); },
        [](const Window_events& w) { w.close(); },
    };
    for (const Modal_driver::Step& ending : endings) {
        Modal_driver local;
        local.steps = {[](const Window_events& w) { w.type("a.xml"); }, ending};
        Chooser_choice choice = run_file_chooser(caller, "Open model", 0, 60.0, fs, &local);
        EXPECT_EQ(local.steps_run(), 2u);
        EXPECT_EQ(choice.action, Chooser_action::cancel);
        EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display));
        EXPECT_FALSE(al_is_event_queue_paused(caller));
    }
}

// A slow frame: what reached the chooser together still acts where it was made.
TEST_F(Chooser_window, AClickFollowedAtOnceByAMoveActsWhereItWasMade) {
    // Both cases expect the open to act at the press and release, not at the later move to (1,1):
    // once with all events in one step, once split over two.
    const std::vector<std::vector<Modal_driver::Step>> cases{
        {[](const Window_events& w) {
            w.click(100, item_y(2)); // .., sub, a.xml
            w.move(1, 1);
        }},
        // The press in one frame, the release and the move in the next.
        {[](const Window_events& w) {
             w.move(100, item_y(2));
             w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 100, item_y(2), 1);
         },
         [](const Window_events& w) {
             w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 100, item_y(2), 1);
             w.move(1, 1);
         }},
    };
    for (const auto& steps : cases) {
        Modal_driver local;
        local.steps = steps;
        Chooser_choice choice = run_file_chooser(caller, "Open model", 0, 60.0, fs, &local);
        EXPECT_FALSE(local.timed_out);
        EXPECT_EQ(local.steps_run(), steps.size());
        EXPECT_EQ(choice.action, Chooser_action::open) << steps.size() << " steps";
        EXPECT_EQ(choice.path, "/home/user/a.xml");
    }
}

// A wheel turn over the listing, then the pointer off it: the listing scrolls, and a click on its
// third row no longer finds the file that row showed.
TEST_F(Chooser_window, AWheelTurnFollowedAtOnceByAMoveScrollsTheListing) {
    // Forty more files give the listing rows to scroll through, so row 2 afterwards shows some
    // other file.
    for (int i = 0; i < 40; ++i)
        fs.add("/home/user/z" + std::to_string(100 + i) + ".xml", File_kind::regular);
    driver.steps = {[](const Window_events& w) {
                        w.mouse(ALLEGRO_EVENT_MOUSE_AXES, 100, item_y(3), 0);
                        // A hand-built axes event with dz -1 carries the wheel turn over row 3.
                        ALLEGRO_EVENT turn{};
                        turn.mouse.type = ALLEGRO_EVENT_MOUSE_AXES;
                        turn.mouse.display = w.display;
                        turn.mouse.x = 100;
                        turn.mouse.y = static_cast<int>(item_y(3));
                        turn.mouse.dz = -1;
                        w.push(turn);
                        w.move(400, 585); // the button bar, left of Cancel
                    },
                    [](const Window_events& w) { w.click(100, item_y(2)); }};
    Chooser_choice choice = run(0);
    EXPECT_EQ(driver.steps_run(), 2u);
    EXPECT_EQ(choice.action, Chooser_action::open);
    EXPECT_NE(choice.path, "/home/user/a.xml");
}

TEST_F(Chooser_window, MouseEventsOfAnotherWindowAreIgnored) {
    // The fixture's own display, not the chooser's window, so the click carries another display
    // and must change nothing; Escape then cancels.
    ALLEGRO_DISPLAY* other = display;
    driver.steps = {[other](const Window_events& w) {
                        w.click(100, item_y(2), other);
                        w.move(1, 1);
                    },
                    [](const Window_events& w) { w.escape(); }};
    Chooser_choice choice = run(0);
    EXPECT_EQ(driver.steps_run(), 2u);
    EXPECT_EQ(choice.action, Chooser_action::cancel);
}

// A 0.0 timer value makes the timer fail. The chooser then prints the message to stderr, opens no
// window and cancels, still restoring the caller's target and queue.
TEST_F(Chooser_window, WithoutATimerItCancelsAtOnce) {
    testing::internal::CaptureStderr();
    Chooser_choice choice = run_file_chooser(caller, "Open model", 0, 0.0, fs, &driver);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed to create timer!\n");
    EXPECT_EQ(choice.action, Chooser_action::cancel);
    EXPECT_EQ(driver.windows_opened, 0);
    EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display));
    EXPECT_FALSE(al_is_event_queue_paused(caller));
}

} // namespace
