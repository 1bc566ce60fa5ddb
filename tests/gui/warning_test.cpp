/*
 * These tests check the Warning box. Its constructor runs a modal loop and writes the chosen
 * answer through the result pointer before it returns. A Modal_driver feeds the loop: each step
 * runs in one frame and injects events through Window_events, on_frame can sample the drawn frame,
 * and the driver records steps_run, timed_out and window widths. The tests cover every way to
 * answer, presses that do not answer, events meant for another display, the fallback button,
 * layout widths, colours, and pausing and flushing of the caller's queue.
 */
#include "gui/allegro_fixture.h"
#include "gui/font.h"
#include "gui/modal_driver.h"
#include "gui/warning.h"

#include <string>
#include <vector>

namespace {

using WarningBox = Window_test;

// These two labels are used by most tests. Button 0 is "Cancel" and button 1 is "Try another
// name".
const std::vector<std::string> two_labels{"Cancel", "Try another name"};

struct Answer_case {
    const char* name;
    Modal_driver::Step step;
    // The value the box must write through its result pointer. A click gives the button index, and
    // Escape or closing the window gives -1.
    int expected;
};

TEST_F(WarningBox, EveryWayOfAnsweringGivesItsResult) {
    const std::vector<Answer_case> cases{
        {"click Cancel",
         [](const Window_events& w) {
             Box_point p = box_button_centre(w, two_labels, 0);
             w.click(p.x, p.y);
         },
         0},
        {"click Try another name",
         [](const Window_events& w) {
             Box_point p = box_button_centre(w, two_labels, 1);
             w.click(p.x, p.y);
         },
         1},
        {"Enter", [](const Window_events& w) { w.enter(); }, 1},
        {"keypad Enter", [](const Window_events& w) { w.key(ALLEGRO_KEY_PAD_ENTER, 13); }, 0},
        {"Escape", [](const Window_events& w) { w.escape(); }, -1},
        {"closing the window", [](const Window_events& w) { w.close(); }, -1},
    };
    for (const Answer_case& c : cases) {
        Modal_driver driver;
        driver.steps = {c.step};
        // The result starts at 99 so that a box that never writes it fails every case.
        int result = 99;
        Warning box(nullptr, "A file with this name does not exist!", two_labels, &result, &driver);
        EXPECT_EQ(result, c.expected) << c.name;
        // timed_out stays false only if the box closed within the given steps.
        EXPECT_FALSE(driver.timed_out) << c.name;
    }
}

TEST_F(WarningBox, PressOnAButtonAndReleaseOutsideLeavesTheBoxOpen) {
    Modal_driver driver;
    driver.steps = {[](const Window_events& w) {
                        Box_point p = box_button_centre(w, two_labels, 1);
                        w.mouse(ALLEGRO_EVENT_MOUSE_AXES, p.x, p.y);
                        w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, p.x, p.y, 1);
                        w.mouse(ALLEGRO_EVENT_MOUSE_AXES, 2, 2);
                        // The press on button 1 is released at (2, 2), away from the button. The
                        // box must stay open, so the second step's Escape is the first thing to
                        // answer.
                        w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2, 2, 1);
                    },
                    [](const Window_events& w) { w.escape(); }};
    int result = 99;
    Warning box(nullptr, "Message", two_labels, &result, &driver);
    EXPECT_EQ(driver.steps_run(), 2u);
    EXPECT_EQ(result, -1);
    // The box's focus is cleared again after the release away from the button.
    EXPECT_EQ(box.focus, -1);
}

// A slow frame: the click on a button and the move away from it reach the box together.
TEST_F(WarningBox, AClickFollowedAtOnceByAMoveAnswers) {
    const std::vector<std::vector<Modal_driver::Step>> cases{
        {[](const Window_events& w) {
            Box_point p = box_button_centre(w, two_labels, 1);
            w.click(p.x, p.y);
            // The release lands on the button before the move, so the answer is 1 even though the
            // mouse leaves in the same frame.
            w.move(2, 2);
        }},
        // The press in one frame, the release and the move in the next.
        {[](const Window_events& w) {
             Box_point p = box_button_centre(w, two_labels, 1);
             w.move(p.x, p.y);
             w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, p.x, p.y, 1);
         },
         [](const Window_events& w) {
             Box_point p = box_button_centre(w, two_labels, 1);
             w.mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, p.x, p.y, 1);
             w.move(2, 2);
         }},
    };
    for (const auto& steps : cases) {
        Modal_driver driver;
        driver.steps = steps;
        int result = 99;
        Warning box(nullptr, "Message", two_labels, &result, &driver);
        EXPECT_EQ(result, 1) << steps.size() << " steps";
        EXPECT_FALSE(driver.timed_out);
        // Every step runs, so the answer does not arrive before the last frame.
        EXPECT_EQ(driver.steps_run(), steps.size());
    }
}

TEST_F(WarningBox, MouseEventsOfAnotherWindowAreIgnored) {
    Modal_driver driver;
    // The click is addressed to the fixture's display, not the box's own window, so the box must
    // not answer.
    ALLEGRO_DISPLAY* other = display;
    driver.steps = {[other](const Window_events& w) {
                        Box_point p = box_button_centre(w, two_labels, 0);
                        w.click(p.x, p.y, other);
                        w.move(2, 2); // our own event, so that a frame follows
                    },
                    [](const Window_events& w) { w.escape(); }};
    int result = 99;
    Warning box(nullptr, "Message", two_labels, &result, &driver);
    EXPECT_EQ(driver.steps_run(), 2u);
    EXPECT_EQ(result, -1);
}

TEST_F(WarningBox, WithoutLabelsOneButtonAnswersZero) {
    Modal_driver driver;
    // With no labels given, the box makes one button with this label. The test uses the same label
    // to locate that button's centre.
    const std::vector<std::string> fallback{"Thou didst not give me buttons, o silly person!"};
    driver.steps = {[&](const Window_events& w) {
        Box_point p = box_button_centre(w, fallback, 0);
        w.click(p.x, p.y);
    }};
    int result = 99;
    Warning box(nullptr, "Message", {}, &result, &driver);
    ASSERT_EQ(box.buttons.size(), 1u);
    EXPECT_EQ(box.buttons[0]->label, fallback[0]);
    EXPECT_EQ(result, 0);
}

TEST_F(WarningBox, ShortMessageIsAsWideAsTheButtonRowAndLongOnesWrapAt600) {
    const std::vector<std::string> three{"Cancel", "Try another name", "Save over"};
    Modal_driver short_driver;
    short_driver.steps = {[](const Window_events& w) { w.escape(); }};
    int result = 0;
    Warning narrow(nullptr, "Hi", three, &result, &short_driver);
    // A short message makes the box as wide as the button row: one margin, then each button's
    // needed width followed by another margin.
    double row = narrow.margin_x;
    for (Button<Warning>* b : narrow.buttons)
        row += b->needed_width() + narrow.margin_x;
    EXPECT_DOUBLE_EQ(narrow.width, row);
    EXPECT_EQ(narrow.lines, 1);
    // The window is created with the row width truncated to an int.
    EXPECT_EQ(short_driver.window_widths.at(0), static_cast<int>(row));
    // Button 0 is the rightmost, a gap from the right edge.
    EXPECT_DOUBLE_EQ(narrow.buttons[0]->x2, narrow.width - narrow.margin_x);
    // Buttons are laid out from right to left, so button 2 lies left of button 1.
    EXPECT_LT(narrow.buttons[2]->x1, narrow.buttons[1]->x1);

    Modal_driver long_driver;
    long_driver.steps = {[](const Window_events& w) { w.escape(); }};
    Warning wide(nullptr, std::string(40, 'w') + " " + std::string(40, 'w'), two_labels, &result,
                 &long_driver);
    // Two 40-character words do not fit, so the width stops at 600 and the message wraps onto more
    // than one line.
    EXPECT_DOUBLE_EQ(wide.width, 600.0);
    EXPECT_GT(wide.lines, 1);
    EXPECT_EQ(long_driver.window_widths.at(0), 600);
}

TEST_F(WarningBox, DrawsTheMessageOnWhiteAndTheButtonsInTheirColours) {
    Modal_driver driver;
    Rgb corner, button_fill;
    driver.on_frame = [&](const Window_events& w) {
        corner = back_buffer_pixel(w.display, 1, 1);
        Box_point p = box_button_centre(w, two_labels, 0);
        ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20.0);
        // The button's left edge is its centre minus half of the text width plus 20, assuming the
        // same 20 point font. The fill is sampled 6 pixels inside that edge, clear of the border
        // and the text.
        double left = p.x - (text_width(font, "Cancel") + 20.0) / 2.0;
        al_destroy_font(font);
        button_fill = back_buffer_pixel(w.display, static_cast<int>(left + 6), static_cast<int>(p.y));
    };
    driver.steps = {[](const Window_events& w) { w.escape(); }};
    int result = 0;
    Warning box(nullptr, "Message", two_labels, &result, &driver);
    // The pixel at (1, 1) is expected to be white and the Cancel fill grey.
    EXPECT_TRUE(rgb_near(corner, Rgb{255, 255, 255}));
    EXPECT_TRUE(rgb_near(button_fill, Rgb{127, 127, 127}));
}

TEST_F(WarningBox, PausesAndFlushesTheCallersQueueAndGivesBackItsTarget) {
    ALLEGRO_EVENT_QUEUE* caller = al_create_event_queue();
    ASSERT_NE(caller, nullptr);
    ALLEGRO_EVENT_SOURCE source;
    al_init_user_event_source(&source);
    al_register_event_source(caller, &source);
    ALLEGRO_EVENT early{};
    early.type = ALLEGRO_GET_EVENT_TYPE('Q', 'M', 'T', 'E');
    // This event is queued before the box opens, so the box must discard it.
    al_emit_user_event(&source, &early, nullptr); // before the box: discarded
    bool paused_while_open = false;
    Modal_driver driver;
    driver.steps = {[&](const Window_events& w) {
        // The caller's queue is paused while the box is open, and the event emitted here must
        // never arrive.
        paused_while_open = al_is_event_queue_paused(caller);
        al_emit_user_event(&source, &early, nullptr); // while it is open: never arrives
        w.escape();
    }};
    int result = 0;
    Warning box(caller, "Message", two_labels, &result, &driver);
    EXPECT_TRUE(paused_while_open);
    EXPECT_FALSE(al_is_event_queue_paused(caller));
    // After the box returns, the queue is running again and empty, and the target bitmap is the
    // fixture display's back buffer once more.
    EXPECT_TRUE(al_is_event_queue_empty(caller));
    EXPECT_EQ(al_get_target_bitmap(), al_get_backbuffer(display));
    al_destroy_event_queue(caller);
    al_destroy_user_event_source(&source);
}

} // namespace
