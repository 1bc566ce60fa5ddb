/*
 * Tests translate_event, which turns Allegro events into queued input codes, together with the key
 * encoding and dispatch_to_children. In main-window mode, moves and wheel turns that follow each
 * other are merged into one move and one wheel per frame. Dialog mode queues every event. Presses,
 * releases and keys break a merge and keep their own position. Probe records what dispatch offers
 * it, and offer_all drains a queue the way a frame does, so each test compares what a widget would
 * see.
 */
#include "gui/allegro_events.h"
#include "gui/area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records every event offered to it; answers a fixed result.
class Probe : public Area {
  public:
    // One offered event: code, mouse position, wheel delta and key.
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
    // Records every event, takes the focus on a left press when take_focus is set, and returns
    // answer only when the mouse is inside its rectangle.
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

// Runs one frame the way the loops do: every queued code, with the mouse of its own event.
void offer_all(Input_queue& queue, Area& widget) {
    // Focus and press kind start fresh for each drain, as at the start of a frame.
    int focus = -1, press = 0;
    Queued_input next;
    // Each popped entry is dispatched with its own coordinates, not the mouse's current position.
    while (queue.pop(next))
        dispatch_to_children({&widget}, true, nullptr, next.code, next.x, next.y, next.dz, &focus, &press,
                             next.key);
}

} // namespace

// 50 moves and 3 wheel turns in main-window mode should reach the widget as one move and one
// wheel.
TEST(InputTranslation, MainWindowMergesMovesAndWheelPerFrame) {
    Input_queue queue;
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 10 + i, 20),
                                    Input_mode::main_window, queue));
    for (int i = 0; i < 3; ++i)
        translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 70, 20, 1), Input_mode::main_window, queue);
    Probe probe(0, 0, 100, 100);
    offer_all(queue, probe);
    // The merged move takes the last position (70), and the merged wheel sums the turns: 3 × 1 =
    // 3.
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_EQ(probe.seen[0].code, input_mouse_moved);
    EXPECT_EQ(probe.seen[1].code, input_wheel);
    EXPECT_EQ(probe.seen[1].dz, 3.0);
    for (const auto& s : probe.seen) {
        EXPECT_EQ(s.x, 70.0);
        EXPECT_EQ(s.key, key_none);
    }
    // The next frame may queue them again.
    ASSERT_TRUE(queue.empty());
    // Once the queue is drained, a new turn starts fresh merges: a move and a wheel holding only
    // its own -1.
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_AXES, 5, 5, -1), Input_mode::main_window, queue);
    EXPECT_EQ(queue.codes(), (std::deque<int>{input_mouse_moved, input_wheel}));
    EXPECT_EQ(queue.queued.back().dz, -1.0);
}

// The same events as above in dialog mode: each axes event gives a move and each turn its own
// wheel.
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
    // 50 plain moves plus 3 moves that came with the turns make 53.
    EXPECT_EQ(moves, 53);
    EXPECT_EQ(wheels, 3);
}

// A frame that comes late offers every press, release and wheel turn where it was made, and a move
// that followed it after it; the main window merges only moves and turns that follow each other.
TEST(InputTranslation, PressesReleasesAndWheelTurnsKeepTheirOwnPosition) {
    // What the widget saw, as "code@x,y" with "/dz" for the wheel.
    const auto listed = [](const std::vector<std::vector<int>>& seen) {
        // Turns each seen entry into "code@x,y " with "/dz" for wheels, so a mismatch shows the
        // whole sequence.
        std::string text;
        for (const std::vector<int>& s : seen) {
            text += std::to_string(s[0]) + "@" + std::to_string(s[1]) + "," + std::to_string(s[2]);
            if (s[0] == input_wheel)
                text += "/" + std::to_string(s[3]);
            text += " ";
        }
        return text;
    };
    const auto move = [](int x, int y, int dz = 0) {
        return mouse_event(ALLEGRO_EVENT_MOUSE_AXES, x, y, dz);
    };
    const auto down = [](int x, int y, unsigned b) {
        return mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 0, b);
    };
    const auto up = [](int x, int y, unsigned b) {
        return mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 0, b);
    };
    // In the expected lists, 1 is a move, 3 and 5 right press and release, 4 and 6 left press and
    // release, 7 a wheel and 8 a key.
    const auto main = Input_mode::main_window, dialog = Input_mode::dialog;
    const struct {
        const char* name;
        Input_mode mode;
        std::vector<ALLEGRO_EVENT> events;
        std::vector<std::vector<int>> seen; // code, x, y, dz
    } cases[] = {
        {"left click, then moves",
         main,
         {move(10, 20), down(10, 20, 1), up(10, 20, 1), move(60, 70), move(90, 30)},
         {{1, 10, 20, 0}, {4, 10, 20, 0}, {6, 10, 20, 0}, {1, 90, 30, 0}}},
        {"left click, then moves",
         dialog,
         {move(10, 20), down(10, 20, 1), up(10, 20, 1), move(60, 70), move(90, 30)},
         {{1, 10, 20, 0}, {4, 10, 20, 0}, {6, 10, 20, 0}, {1, 60, 70, 0}, {1, 90, 30, 0}}},
        {"right drag",
         main,
         {move(10, 20), down(10, 20, 2), move(60, 70), up(60, 70, 2), move(90, 30)},
         {{1, 10, 20, 0}, {3, 10, 20, 0}, {1, 60, 70, 0}, {5, 60, 70, 0}, {1, 90, 30, 0}}},
        {"right drag",
         dialog,
         {move(10, 20), down(10, 20, 2), move(60, 70), up(60, 70, 2), move(90, 30)},
         {{1, 10, 20, 0}, {3, 10, 20, 0}, {1, 60, 70, 0}, {5, 60, 70, 0}, {1, 90, 30, 0}}},
        {"wheel turns, then a move",
         main,
         {move(10, 20, 1), move(10, 20, 1), move(60, 70)},
         {{7, 10, 20, 2}, {1, 60, 70, 0}}},
        {"wheel turns, then a move",
         dialog,
         {move(10, 20, 1), move(10, 20, 1), move(60, 70)},
         {{1, 10, 20, 0}, {7, 10, 20, 1}, {1, 10, 20, 0}, {7, 10, 20, 1}, {1, 60, 70, 0}}},
        {"a move, a turn elsewhere, a move",
         main,
         {move(10, 20), move(60, 70, -1), move(90, 30)},
         {{7, 60, 70, -1}, {1, 90, 30, 0}}},
        {"a press between turns",
         main,
         {move(10, 20, 1), down(10, 20, 1), move(60, 70, 1)},
         {{1, 10, 20, 0}, {7, 10, 20, 1}, {4, 10, 20, 0}, {1, 60, 70, 0}, {7, 60, 70, 1}}},
        {"a key between moves",
         main,
         {move(10, 20), key_event(ALLEGRO_KEY_A, 'a', 0), move(60, 70)},
         {{1, 10, 20, 0}, {8, 10, 20, 0}, {1, 60, 70, 0}}},
    };
    // For example, main-window "wheel turns, then a move" yields one wheel of dz 2 at (10, 20) and
    // then the move; the turns' own moves are absorbed into the later move.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.mode == main ? " (main window)" : " (dialog)"));
        Input_queue queue;
        for (const ALLEGRO_EVENT& e : c.events)
            translate_event(e, c.mode, queue);
        Probe probe(0, 0, 100, 100);
        // Coordinates and deltas are cast to int so the cases can list them as whole numbers.
        offer_all(queue, probe);
        std::vector<std::vector<int>> seen;
        for (const auto& s : probe.seen)
            seen.push_back({s.code, static_cast<int>(s.x), static_cast<int>(s.y), static_cast<int>(s.dz)});
        EXPECT_EQ(listed(seen), listed(c.seen));
    }
}

// Button 1 queues left codes and button 2 right codes; button 3 queues nothing.
TEST(InputTranslation, ButtonsLeaveAndEscape) {
    Input_queue queue;
    const auto mode = Input_mode::main_window;
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 1), mode, queue);
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 2), mode, queue);
    // The third button is not queued, yet translate_event still returns true.
    EXPECT_TRUE(translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, 0, 0, 3), mode, queue));
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 1), mode, queue);
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 0, 0, 0, 2), mode, queue);
    // Leaving the display queues code 2 and sets queue.outside.
    translate_event(mouse_event(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY, 0, 0), mode, queue);
    EXPECT_TRUE(queue.outside);
    // Escape is not queued; translate_event returns false only for the display's close event here.
    EXPECT_TRUE(translate_event(key_event(ALLEGRO_KEY_ESCAPE, 27, 0), mode, queue));
    ALLEGRO_EVENT close;
    std::memset(&close, 0, sizeof close);
    close.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
    EXPECT_FALSE(translate_event(close, mode, queue));
    // Order: left press, right press, left release, right release, leave.
    EXPECT_EQ(queue.codes(), (std::deque<int>{4, 3, 6, 5, 2}));
    for (const Queued_input& q : queue.queued)
        EXPECT_EQ(q.key, key_none);
}

// In main-window mode ctrl wins over shift, while caps lock and alt count as nothing. In dialog
// mode ctrl or shift count only when alone, so any combination gives 'n'.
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
    ASSERT_EQ(queue.queued.size(), 2u);
    // The modifier letter sits in the byte above the character: ('c' << 8) | 22.
    EXPECT_EQ(queue.queued[0].key, ('c' << 8) | 22);
    EXPECT_EQ(queue.queued[1].key, ('n' << 8) | 0x9E); // only the low byte of the character
}

// make_key takes the character, then the letter. Copy is 'c' or control character 3 with letter
// 'c'; paste is 'v' or 22 with letter 'c'.
TEST(InputTranslation, CopyAndPasteAcceptBothForms) {
    EXPECT_TRUE(is_copy_key(make_key('c', 'c')));
    EXPECT_TRUE(is_copy_key(make_key(3, 'c')));
    EXPECT_FALSE(is_copy_key(make_key('c', 'n')));
    EXPECT_FALSE(is_copy_key(make_key(3, 's')));
    EXPECT_TRUE(is_paste_key(make_key('v', 'c')));
    EXPECT_TRUE(is_paste_key(make_key(22, 'c')));
    EXPECT_FALSE(is_paste_key(make_key(22, 'n')));
    // key_character and key_letter take the two bytes apart again.
    EXPECT_EQ(key_character(make_key(13, 'n')), 13);
    EXPECT_EQ(key_letter(make_key(13, 's')), 's');
}

// Three probes fill the same square; the last child listed lies on top.
TEST(Dispatch, LeaveReachesNobodyAndFocusedChildGetsAll) {
    Probe low(0, 0, 100, 100), high(0, 0, 100, 100), hidden(0, 0, 100, 100);
    high.answer = 14;
    low.answer = 14;
    hidden.answer = 14;
    hidden.visible = false;
    std::vector<Area*> children{&low, &high, &hidden};
    int focus = -1, press = 0;
    // input_mouse_left goes to no child, and dispatch returns 0.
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
    // With false as the second argument, hidden children take part too, and hidden, being last,
    // gets the move.
    dispatch_to_children(children, false, nullptr, input_mouse_moved, 5, 5, 0, &focus, &press, key_none);
    EXPECT_EQ(hidden.seen.size(), 1u);

    // A focused child gets events wherever the mouse is.
    focus = 0;
    // With focus 0 the first child gets the release at (500, 500), far outside every rectangle.
    dispatch_to_children(children, true, nullptr, input_left_up, 500, 500, 0, &focus, &press, key_none);
    ASSERT_EQ(low.seen.size(), 1u);
    EXPECT_EQ(low.seen[0].code, input_left_up);
}

// inside counts both edges: 10 and 30 are in, 9.99 and 40.01 are out.
TEST(Area, BordersAreInside) {
    Probe p(10, 20, 30, 40);
    EXPECT_TRUE(p.inside(10, 20));
    EXPECT_TRUE(p.inside(30, 40));
    EXPECT_FALSE(p.inside(9.99, 30));
    EXPECT_FALSE(p.inside(20, 40.01));
}
