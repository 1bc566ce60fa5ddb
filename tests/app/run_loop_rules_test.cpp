/*
 * Tests the run loop's pure rules with no window. route_event turns one Allegro event into an
 * Event_route of flags and appends input codes to an Input_queue; key_command and is_model_key
 * sort keys into model commands, ignored keys and keys for widgets; frame_due decides when to
 * draw. In these tests, calling queue.clear() stands for the frame that drains the queue. Moves
 * and wheel notches merge into one queued code until that clear.
 */
#include "app/run_loop_rules.h"
#include "gui/allegro_events.h"

#include <gtest/gtest.h>

// Later moves overwrite the one queued move code instead of adding more, so the last event, i =
// 49, leaves x = 49 and y = 2 * 49 = 98, both in the entry and in the queue's mouse position.
TEST(RunLoopRules, FiftyMovesQueueOneCodeWithTheLastPosition) {
    Input_queue queue;
    for (int i = 0; i < 50; ++i) {
        const Event_route route =
            route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, i, 2 * i), false, false, queue);
        EXPECT_TRUE(route.happened);
        EXPECT_TRUE(route.mouse_moved);
    }
    ASSERT_EQ(queue.codes(), std::deque<int>{input_mouse_moved});
    EXPECT_EQ(queue.queued[0].x, 49.0);
    EXPECT_EQ(queue.queued[0].y, 98.0);
    EXPECT_EQ(queue.mouse_x, 49.0);
    EXPECT_EQ(queue.mouse_y, 98.0);
    // After the frame a move queues again.
    queue.clear();
    // The merging lasts only until the queue is cleared; the next move queues a new code.
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 1, 1), false, false, queue);
    EXPECT_EQ(queue.codes().size(), 1u);
}

TEST(RunLoopRules, WheelNotchesAreSummedIntoOneCode) {
    for (int direction : {1, -1}) {
        Input_queue queue;
        for (int i = 0; i < 3; ++i) {
            // The fourth argument is the wheel step. The first event also queues a move code, so
            // the wheel code is queued[1], and three steps of -1 sum to dz = -3.
            route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10, 10, direction), false, false, queue);
        }
        ASSERT_EQ(queue.codes(), (std::deque<int>{input_mouse_moved, input_wheel}));
        EXPECT_EQ(queue.queued[1].dz, 3.0 * direction);
        // After the frame the sum starts again.
        queue.clear();
        route_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10, 10, direction), false, false, queue);
        // Once the queue is cleared, the sum restarts from a single step.
        EXPECT_EQ(queue.queued.back().dz, 1.0 * direction);
    }
}

TEST(RunLoopRules, EscapeCausesAFrameButReachesNoWidget) {
    Input_queue queue;
    // Escape asks for a frame but gives the key no command and queues nothing, so no widget sees
    // it.
    const Event_route route = route_event(key_event(ALLEGRO_KEY_ESCAPE, 27, 0), false, false, queue);
    EXPECT_TRUE(route.happened);
    EXPECT_EQ(route.key, Key_command::ignore);
    EXPECT_TRUE(queue.empty());
}

TEST(RunLoopRules, KeysThatChangeTheModelReachNoWidgetAndNoneActsWhileAFieldIsTypedInto) {
    const unsigned int caps = ALLEGRO_KEYMOD_CAPSLOCK;
    const unsigned int num = ALLEGRO_KEYMOD_NUMLOCK;
    const unsigned int shift = ALLEGRO_KEYMOD_SHIFT;
    // Across the rows, Caps Lock and Num Lock never change the outcome, and Shift alongside Ctrl+Z
    // still undoes. Shift+Delete gives remove_species only when a species is selected; otherwise
    // it gives delete_selected, like plain Delete.
    const struct {
        int keycode;
        unsigned int modifiers;
        bool species_selected;
        bool typing; // a text input holds the focus
        Key_command expected;
    } cases[] = {
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL, false, false, Key_command::undo},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL | caps, false, false, Key_command::undo},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL | shift | num, false, false, Key_command::undo},
        {ALLEGRO_KEY_Y, ALLEGRO_KEYMOD_CTRL | caps, true, false, Key_command::redo},
        {ALLEGRO_KEY_Z, 0, false, false, Key_command::queue_key},
        {ALLEGRO_KEY_Y, shift, false, false, Key_command::queue_key},
        {ALLEGRO_KEY_DELETE, 0, true, false, Key_command::delete_selected},
        {ALLEGRO_KEY_DELETE, shift, false, false, Key_command::delete_selected},
        {ALLEGRO_KEY_DELETE, shift | caps, true, false, Key_command::remove_species},
        {ALLEGRO_KEY_A, ALLEGRO_KEYMOD_CTRL, false, false, Key_command::queue_key},
        // While a field is typed into, Delete and Shift+Delete are keys for it; undo and redo,
        // which it has no use for, do nothing; its other keys reach it as ever.
        {ALLEGRO_KEY_DELETE, 0, true, true, Key_command::queue_key},
        {ALLEGRO_KEY_DELETE, 0, false, true, Key_command::queue_key},
        {ALLEGRO_KEY_DELETE, shift, true, true, Key_command::queue_key},
        {ALLEGRO_KEY_DELETE, ALLEGRO_KEYMOD_CTRL | shift, true, true, Key_command::queue_key},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL, true, true, Key_command::ignore},
        {ALLEGRO_KEY_Z, ALLEGRO_KEYMOD_CTRL | caps, false, true, Key_command::ignore},
        {ALLEGRO_KEY_Y, ALLEGRO_KEYMOD_CTRL, true, true, Key_command::ignore},
        {ALLEGRO_KEY_Y, ALLEGRO_KEYMOD_CTRL | shift | num, false, true, Key_command::ignore},
        {ALLEGRO_KEY_Z, shift, false, true, Key_command::queue_key},
        {ALLEGRO_KEY_A, ALLEGRO_KEYMOD_CTRL, false, true, Key_command::queue_key},
        {ALLEGRO_KEY_ESCAPE, 0, true, true, Key_command::ignore},
    };
    // Each row is checked twice: directly through key_command, and through route_event, where only
    // queue_key rows may leave an entry in the queue.
    for (const auto& c : cases) {
        EXPECT_EQ(key_command(c.keycode, c.modifiers, c.species_selected, c.typing), c.expected)
            << c.keycode << " " << c.modifiers << " " << c.typing;
        Input_queue queue;
        // The character is 'z' in every row, so the queue outcome must follow from the keycode,
        // modifiers and the two flags alone.
        route_event(key_event(c.keycode, 'z', c.modifiers), c.species_selected, c.typing, queue);
        EXPECT_EQ(queue.empty(), c.expected != Key_command::queue_key);
    }
}

// The loop hands queued clicks to the widgets before it decides these keys: a click may just
// have started or ended the typing.
TEST(RunLoopRules, KeysWhoseMeaningTheTypingDecides) {
    // Only Delete, Shift+Delete, Ctrl+Z and Ctrl+Y count, whatever the lock bits. Plain letters,
    // Ctrl+A, Escape and a mouse press do not.
    const struct {
        ALLEGRO_EVENT event;
        bool model_key;
    } cases[] = {
        {key_event(ALLEGRO_KEY_DELETE, 127), true},
        {key_event(ALLEGRO_KEY_DELETE, 127, ALLEGRO_KEYMOD_SHIFT), true},
        {key_event(ALLEGRO_KEY_Z, 26, ALLEGRO_KEYMOD_CTRL | ALLEGRO_KEYMOD_CAPSLOCK), true},
        {key_event(ALLEGRO_KEY_Y, 25, ALLEGRO_KEYMOD_CTRL), true},
        {key_event(ALLEGRO_KEY_Z, 'z'), false},
        {key_event(ALLEGRO_KEY_Y, 'Y', ALLEGRO_KEYMOD_SHIFT), false},
        {key_event(ALLEGRO_KEY_A, 1, ALLEGRO_KEYMOD_CTRL), false},
        {key_event(ALLEGRO_KEY_ESCAPE, 27), false},
        {mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 2), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_model_key(c.event), c.model_key) << c.event.keyboard.keycode;
    }
}

// key_letter reports the modifiers of a queued key. Ctrl wins over Shift (Ctrl+Shift gives 'c'),
// Shift alone gives 's', and Alt or the lock bits alone give 'n'.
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
        // Ctrl+A is not a model key, so each row queues exactly one input_key_char.
        route_event(key_event(ALLEGRO_KEY_A, 'a', c.modifiers), false, false, queue);
        ASSERT_EQ(queue.codes(), std::deque<int>{input_key_char});
        EXPECT_EQ(key_letter(queue.queued[0].key), c.letter) << c.modifiers;
        // The typed character stays 'a' whatever the modifiers.
        EXPECT_EQ(key_character(queue.queued[0].key), 'a');
    }
}

TEST(RunLoopRules, EventsOtherThanInputOnlyWakeTheLoop) {
    Input_queue queue;
    // Close and resize raise flags of their own.
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_CLOSE), false, false, queue).close);
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_RESIZE), false, false, queue).resize);
    // An expose only asks for a frame.
    EXPECT_TRUE(route_event(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE), false, false, queue).happened);
    const Event_route tick = route_event(plain_event(ALLEGRO_EVENT_TIMER), false, false, queue);
    // A timer tick raises none of the flags, so a tick alone draws no frame.
    EXPECT_FALSE(tick.happened || tick.close || tick.resize);
    // A third button causes a frame and queues nothing.
    EXPECT_TRUE(
        route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 3), false, false, queue).happened);
    EXPECT_TRUE(queue.empty());
    // The fifth argument is the button: 1 left, 2 right, 3 a third button, which is not queued.
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 1), false, false, queue);
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 2), false, false, queue);
    // Leaving the display queues input_mouse_left and also marks the queue as outside.
    route_event(mouse_event(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY, 0, 0), false, false, queue);
    EXPECT_EQ(queue.codes(), (std::deque<int>{input_left_down, input_right_up, input_mouse_left}));
    EXPECT_TRUE(queue.outside);
}

// A frame is due when both of the first two arguments hold, or when the third is set. Either of
// the first two alone is not enough.
TEST(RunLoopRules, FrameWhenTheQueueHasDrainedAfterInputOrOnRequest) {
    EXPECT_TRUE(frame_due(true, true, false));
    EXPECT_FALSE(frame_due(true, false, false));
    EXPECT_FALSE(frame_due(false, true, false));
    EXPECT_TRUE(frame_due(false, false, true));
}
