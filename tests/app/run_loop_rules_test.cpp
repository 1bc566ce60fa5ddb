#include "app/run_loop_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ALLEGRO_EVENT mouse_event(ALLEGRO_EVENT_TYPE type, int x, int y, int dz = 0, int button = 0) {
    ALLEGRO_EVENT e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.dz = dz;
    e.mouse.button = button;
    return e;
}

ALLEGRO_EVENT key_event(int keycode, int unichar, unsigned int modifiers) {
    ALLEGRO_EVENT e;
    std::memset(&e, 0, sizeof e);
    e.type = ALLEGRO_EVENT_KEY_CHAR;
    e.keyboard.keycode = keycode;
    e.keyboard.unichar = unichar;
    e.keyboard.modifiers = modifiers;
    return e;
}

ALLEGRO_EVENT plain_event(ALLEGRO_EVENT_TYPE type) {
    ALLEGRO_EVENT e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

} // namespace

TEST(RunLoopRules, FiftyMovesQueueOneCodeWithTheLastPosition) {
    Input_queue queue;
    for (int i = 0; i < 50; ++i) {
        const Event_route route = route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, i, 2 * i), false, queue);
        EXPECT_TRUE(route.happened);
        EXPECT_TRUE(route.mouse_moved);
    }
    ASSERT_EQ(queue.codes.size(), 1u);
    EXPECT_EQ(queue.codes.front(), input_mouse_moved);
    EXPECT_EQ(queue.mouse_x, 49.0);
    EXPECT_EQ(queue.mouse_y, 98.0);
    // After the frame a move queues again.
    queue.codes.clear();
    queue.start_frame();
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 1, 1), false, queue);
    EXPECT_EQ(queue.codes.size(), 1u);
}

TEST(RunLoopRules, WheelNotchesAreSummedIntoOneCode) {
    for (int direction : {1, -1}) {
        Input_queue queue;
        for (int i = 0; i < 3; ++i) {
            route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10, 10, direction), false, queue);
        }
        ASSERT_EQ(queue.codes.size(), 2u);
        EXPECT_EQ(queue.codes[0], input_mouse_moved);
        EXPECT_EQ(queue.codes[1], input_wheel);
        EXPECT_EQ(queue.wheel, 3.0 * direction);
        queue.start_frame();
        EXPECT_EQ(queue.wheel, 0.0);
    }
}

TEST(RunLoopRules, EscapeCausesAFrameButReachesNoWidget) {
    Input_queue queue;
    const Event_route route = route_event(key_event(ALLEGRO_KEY_ESCAPE, 27, 0), false, queue);
    EXPECT_TRUE(route.happened);
    EXPECT_EQ(route.key, Key_command::ignore);
    EXPECT_TRUE(queue.codes.empty());
}

TEST(RunLoopRules, KeysThatChangeTheModelNeverReachAWidget) {
    const unsigned int caps = ALLEGRO_KEYMOD_CAPSLOCK;
    const unsigned int num = ALLEGRO_KEYMOD_NUMLOCK;
    const struct {
        int keycode;
        unsigned int modifiers;
        bool species_selected;
        Key_command expected;
    } cases[] = {
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL, false, Key_command::undo},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL | caps, false, Key_command::undo},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL | ALLEGRO_KEYMOD_SHIFT | num, false, Key_command::undo},
        {ALLEGRO_KEY_Y, ALLEGRO_KEYMOD_CTRL | caps, true, Key_command::redo},
        {ALLEGRO_KEY_Z, 0, false, Key_command::queue_key},
        {ALLEGRO_KEY_Y, ALLEGRO_KEYMOD_SHIFT, false, Key_command::queue_key},
        {ALLEGRO_KEY_DELETE, 0, true, Key_command::delete_selected},
        {ALLEGRO_KEY_DELETE, ALLEGRO_KEYMOD_SHIFT, false, Key_command::delete_selected},
        {ALLEGRO_KEY_DELETE, ALLEGRO_KEYMOD_SHIFT | caps, true, Key_command::remove_species},
        {ALLEGRO_KEY_A, ALLEGRO_KEYMOD_CTRL, false, Key_command::queue_key},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_command(c.keycode, c.modifiers, c.species_selected), c.expected)
            << c.keycode << " " << c.modifiers;
        Input_queue queue;
        route_event(key_event(c.keycode, 'z', c.modifiers), c.species_selected, queue);
        EXPECT_EQ(queue.codes.empty(), c.expected != Key_command::queue_key);
    }
}

TEST(RunLoopRules, KeyValueTestsTheCtrlBitFirstThenShift) {
    const struct {
        unsigned int modifiers;
        char letter;
    } cases[] = {
        {0, 'n'},
        {ALLEGRO_KEYMOD_CAPSLOCK, 'n'},
        {ALLEGRO_KEYMOD_CTRL | ALLEGRO_KEYMOD_CAPSLOCK, 'c'},
        {ALLEGRO_KEYMOD_SHIFT | ALLEGRO_KEYMOD_NUMLOCK, 's'},
        {ALLEGRO_KEYMOD_CTRL | ALLEGRO_KEYMOD_SHIFT, 'c'},
        {ALLEGRO_KEYMOD_ALT, 'n'},
    };
    for (const auto& c : cases) {
        Input_queue queue;
        route_event(key_event(ALLEGRO_KEY_A, 'a', c.modifiers), false, queue);
        ASSERT_EQ(queue.codes.size(), 1u);
        EXPECT_EQ(queue.codes[0], input_key_char);
        ASSERT_EQ(queue.keys.size(), 1u);
        EXPECT_EQ(key_letter(queue.keys[0]), c.letter) << c.modifiers;
        EXPECT_EQ(key_character(queue.keys[0]), 'a');
    }
}

TEST(RunLoopRules, EventsOtherThanInputOnlyWakeTheLoop) {
    Input_queue queue;
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_CLOSE), false, queue).close);
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_RESIZE), false, queue).resize);
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE), false, queue).happened);
    const Event_route tick = route_event(plain_event(ALLEGRO_EVENT_TIMER), false, queue);
    EXPECT_FALSE(tick.happened || tick.close || tick.resize);
    // A third button causes a frame and queues nothing.
    EXPECT_TRUE(route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 3), false, queue).happened);
    EXPECT_TRUE(queue.codes.empty());
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 1), false, queue);
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 2), false, queue);
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY, 0, 0), false, queue);
    EXPECT_EQ(queue.codes, (std::deque<int>{input_left_down, input_right_up, input_mouse_left}));
    EXPECT_TRUE(queue.outside);
}

TEST(RunLoopRules, FrameWhenTheQueueHasDrainedAfterInputOrOnRequest) {
    EXPECT_TRUE(frame_due(true, true, false));
    EXPECT_FALSE(frame_due(true, false, false));
    EXPECT_FALSE(frame_due(false, true, false));
    EXPECT_TRUE(frame_due(false, false, true));
}
