#include "gui/allegro_events.h"
#include "gui/area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records every event offered to it; answers a fixed result.
class Probe : public Area {
  public:
    struct Seen {
        int code;
        double x, y, dz;
        int key;
    };
    std::vector<Seen> seen;
    int answer = 0;
    bool take_focus = false;

    Probe(double x1, double y1, double x2, double y2) : Area(x1, y1, x2, y2) {}
    void set_rect(double, double, double, double) override {}
    void draw(ALLEGRO_DISPLAY*) override {}
    int handle(ALLEGRO_DISPLAY*, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        seen.push_back({code, x, y, dz, key});
        if (take_focus && code == input_left_down) {
            *focus = own_index;
            *press_kind = code;
        }
        return inside(x, y) ? answer : 0;
    }
    double needed_width() override { return 0; }
    double needed_height() override { return 0; }
};

// Runs one frame the way the loops do: every queued code, with the mouse of the moment.
void offer_all(Input_queue& queue, Area& widget) {
    int focus = -1, press = 0, code, key;
    while (queue.pop(code, key))
        dispatch_to_children({&widget}, true, nullptr, code, queue.mouse_x, queue.mouse_y, queue.wheel,
                             &focus, &press, key);
}

} // namespace

TEST(InputTranslation, MainWindowMergesMovesAndWheelPerFrame) {
    Input_queue queue;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10 + i, 20),
                                    Input_mode::main_window, queue));
    for (int i = 0; i < 3; ++i)
        translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 70, 20, 1), Input_mode::main_window, queue);
    Probe probe(0, 0, 100, 100);
    offer_all(queue, probe);
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_EQ(probe.seen[0].code, input_mouse_moved);
    EXPECT_EQ(probe.seen[1].code, input_wheel);
    for (const auto& s : probe.seen) {
        EXPECT_EQ(s.dz, 3.0);
        EXPECT_EQ(s.x, 70.0);
        EXPECT_EQ(s.key, key_none);
    }
    // The next frame may queue them again.
    queue.start_frame();
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 5, 5, -1), Input_mode::main_window, queue);
    EXPECT_EQ(queue.codes, (std::deque<int>{input_mouse_moved, input_wheel}));
    EXPECT_EQ(queue.wheel, -1.0);
}

TEST(InputTranslation, DialogsSeeEveryEvent) {
    Input_queue queue;
    for (int i = 0; i < 50; ++i)
        translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10 + i, 20), Input_mode::dialog, queue);
    for (int i = 0; i < 3; ++i)
        translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 70, 20, 1), Input_mode::dialog, queue);
    Probe probe(0, 0, 100, 100);
    offer_all(queue, probe);
    int moves = 0, wheels = 0;
    for (const auto& s : probe.seen) {
        moves += s.code == input_mouse_moved;
        wheels += s.code == input_wheel;
        if (s.code == input_wheel) {
            EXPECT_EQ(s.dz, 1.0);
        }
    }
    EXPECT_EQ(moves, 53);
    EXPECT_EQ(wheels, 3);
}

TEST(InputTranslation, ButtonsLeaveAndEscape) {
    Input_queue queue;
    const auto mode = Input_mode::main_window;
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 1), mode, queue);
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 2), mode, queue);
    EXPECT_TRUE(translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 3), mode, queue));
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 1), mode, queue);
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 2), mode, queue);
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY, 0, 0), mode, queue);
    EXPECT_TRUE(queue.outside);
    EXPECT_TRUE(translate_event(key_event(ALLEGRO_KEY_ESCAPE, 27, 0), mode, queue));
    ALLEGRO_EVENT close;
    std::memset(&close, 0, sizeof close);
    close.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
    EXPECT_FALSE(translate_event(close, mode, queue));
    EXPECT_EQ(queue.codes, (std::deque<int>{4, 3, 6, 5, 2}));
    EXPECT_TRUE(queue.keys.empty());
}

TEST(InputTranslation, ModifierLetters) {
    const unsigned ctrl = ALLEGRO_KEYMOD_CTRL, shift = ALLEGRO_KEYMOD_SHIFT, caps = ALLEGRO_KEYMOD_CAPSLOCK;
    struct Case {
        unsigned modifiers;
        char main, dialog;
    } cases[] = {
        {0, 'n', 'n'},    {ctrl, 'c', 'c'},        {shift, 's', 's'},        {ctrl | shift, 'c', 'n'},
        {caps, 'n', 'n'}, {ctrl | caps, 'c', 'n'}, {shift | caps, 's', 'n'}, {ALLEGRO_KEYMOD_ALT, 'n', 'n'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modifier_letter(c.modifiers, Input_mode::main_window), c.main) << c.modifiers;
        EXPECT_EQ(modifier_letter(c.modifiers, Input_mode::dialog), c.dialog) << c.modifiers;
    }
    Input_queue queue;
    translate_event(key_event(ALLEGRO_KEY_V, 22, ctrl | shift), Input_mode::main_window, queue);
    translate_event(key_event(ALLEGRO_KEY_A, 0x1E9E, 0), Input_mode::main_window, queue);
    ASSERT_EQ(queue.keys.size(), 2u);
    EXPECT_EQ(queue.keys[0], ('c' << 8) | 22);
    EXPECT_EQ(queue.keys[1], ('n' << 8) | 0x9E); // only the low byte of the character
}

TEST(InputTranslation, CopyAndPasteAcceptBothForms) {
    EXPECT_TRUE(is_copy_key(make_key('c', 'c')));
    EXPECT_TRUE(is_copy_key(make_key(3, 'c')));
    EXPECT_FALSE(is_copy_key(make_key('c', 'n')));
    EXPECT_FALSE(is_copy_key(make_key(3, 's')));
    EXPECT_TRUE(is_paste_key(make_key('v', 'c')));
    EXPECT_TRUE(is_paste_key(make_key(22, 'c')));
    EXPECT_FALSE(is_paste_key(make_key(22, 'n')));
    EXPECT_EQ(key_character(make_key(13, 'n')), 13);
    EXPECT_EQ(key_letter(make_key(13, 's')), 's');
}

TEST(Dispatch, LeaveReachesNobodyAndFocusedChildGetsAll) {
    Probe low(0, 0, 100, 100), high(0, 0, 100, 100), hidden(0, 0, 100, 100);
    high.answer = 14;
    low.answer = 14;
    hidden.answer = 14;
    hidden.visible = false;
    std::vector<Area*> children{&low, &high, &hidden};
    int focus = -1, press = 0;
    EXPECT_EQ(
        dispatch_to_children(children, true, nullptr, input_mouse_left, 5, 5, 0, &focus, &press, key_none),
        0);
    EXPECT_TRUE(low.seen.empty() && high.seen.empty() && hidden.seen.empty());

    // The last added lies on top; hidden children are skipped by the window layout only.
    EXPECT_EQ(
        dispatch_to_children(children, true, nullptr, input_mouse_moved, 5, 5, 0, &focus, &press, key_none),
        14);
    EXPECT_EQ(high.seen.size(), 1u);
    EXPECT_TRUE(low.seen.empty() && hidden.seen.empty());
    dispatch_to_children(children, false, nullptr, input_mouse_moved, 5, 5, 0, &focus, &press, key_none);
    EXPECT_EQ(hidden.seen.size(), 1u);

    // A focused child gets events wherever the mouse is.
    focus = 0;
    dispatch_to_children(children, true, nullptr, input_left_up, 500, 500, 0, &focus, &press, key_none);
    ASSERT_EQ(low.seen.size(), 1u);
    EXPECT_EQ(low.seen[0].code, input_left_up);
}

TEST(Area, BordersAreInside) {
    Probe p(10, 20, 30, 40);
    EXPECT_TRUE(p.inside(10, 20));
    EXPECT_TRUE(p.inside(30, 40));
    EXPECT_FALSE(p.inside(9.99, 30));
    EXPECT_FALSE(p.inside(20, 40.01));
}
