/*
 * Checks Button<Owner> event handling and layout without a window, and its drawing by reading
 * pixels back from a window's back buffer. Events go through Area::handle with a shared focus
 * integer: -1 means free, and the button claims it under its own index 2. Callbacks land in
 * record, which logs each call on Owner and hands back Owner's scripted reply, so a test can
 * decide how a toggle reacts. The draw tests pick the colours that make_button passes in and look
 * for them at chosen pixels.
 */
#include "gui/button.h"

#include "gui/allegro_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// calls holds the id and the reply text each callback received; reply is what record writes back
// to the button.
struct Owner {
    std::vector<std::pair<int, std::string>> calls;
    std::string reply;
};

// Logs the reply as it arrived before overwriting it, so a test sees both what the button sent and
// what the callback returned.
void record(Owner* owner, int id, std::string* reply) {
    owner->calls.emplace_back(id, *reply);
    *reply = owner->reply;
}

ALLEGRO_COLOR rgb(int r, int g, int b) {
    return al_map_rgb(r, g, b);
}

// The default box is 43 high: a 20-point line height of 23 plus a margin of 10 on each side,
// matching the auto-size test. The constructor takes border width before margin, the reverse of
// this helper.
std::unique_ptr<Button<Owner>> make_button(Item_descriptor<Owner> d, double x1 = 100, double y1 = 100,
                                           double x2 = 300, double y2 = 143, double margin = 10,
                                           double border_width = 2, double radius = 0) {
    return std::make_unique<Button<Owner>>(x1, y1, x2, y2, 20, "arial.ttf", d, border_width, margin, radius,
                                           rgb(0, 127, 0), rgb(0, 100, 0), rgb(80, 127, 80), rgb(13, 127, 13),
                                           rgb(220, 220, 220), rgb(255, 255, 255), rgb(200, 0, 200));
}

// Sends one input with no display and a throwaway press counter; 2 is the index the button stores
// in focus when it takes it.
int send(Area& a, int code, double x, double y, int* focus, int own = 2) {
    int press = 0;
    return a.handle(nullptr, code, x, y, 0, focus, &press, own, key_none);
}

// Allegro must be initialised because the buttons load fonts to lay out their labels; no window is
// needed.
class ButtonTest : public Allegro_test {
  protected:
    Owner owner;
};

} // namespace

TEST_F(ButtonTest, PushButtonClick) {
    auto b = make_button({button_push, record, &owner, "Save", 7});
    int focus = -1;
    // The corner pixel (100,100) lies on the border and counts as inside the button.
    EXPECT_EQ(send(*b, input_left_down, 100, 100, &focus), handle_used); // on the border
    EXPECT_EQ(focus, 2);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(send(*b, input_mouse_moved, 500, 500, &focus), handle_unused);
    EXPECT_EQ(send(*b, input_left_up, 150, 120, &focus), handle_clicked);
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(b->active);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0], (std::pair<int, std::string>{7, ""}));
}

TEST_F(ButtonTest, PushButtonRefusedWhileAnotherHoldsTheFocus) {
    auto b = make_button({button_push, record, &owner, "Save", 7});
    int focus = 5;
    EXPECT_EQ(send(*b, input_left_down, 150, 120, &focus), handle_unused);
    EXPECT_EQ(focus, 5);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(send(*b, input_left_up, 150, 120, &focus), handle_unused);
    EXPECT_EQ(focus, 5);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ButtonTest, ReleaseOutsideCallsNothing) {
    auto b = make_button({button_push, record, &owner, "Save", 7});
    int focus = -1;
    send(*b, input_left_down, 150, 120, &focus);
    // 301 is one column past x2 = 300, so the release misses; the focus is still freed and the
    // button turns inactive.
    EXPECT_EQ(send(*b, input_left_up, 301, 120, &focus), handle_unused);
    EXPECT_EQ(focus, -1);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ButtonTest, ButtonWithoutOwnerStillReportsTheClick) {
    auto b = make_button({button_push, "Pick"});
    int focus = -1;
    send(*b, input_left_down, 150, 120, &focus);
    EXPECT_EQ(send(*b, input_left_up, 150, 120, &focus), handle_clicked);
}

// A reply of exactly "BLOCK" leaves the tick as it was, whether it started false or true.
// "BLOCKED", "block" and the empty reply let an unticked toggle tick.
TEST_F(ButtonTest, ToggleAndBlock) {
    struct Case {
        std::string reply;
        bool start, ticked;
    } cases[] = {
        {"", false, true},      {"BLOCK", false, false}, {"BLOCKED", false, true},
        {"block", false, true}, {"BLOCK", true, true},
    };
    for (const Case& c : cases) {
        owner.reply = c.reply;
        auto b = make_button({button_toggle, record, &owner, "FBA", 3});
        b->ticked = c.start;
        int focus = -1;
        EXPECT_EQ(send(*b, input_left_up, 150, 120, &focus), handle_used);
        EXPECT_EQ(b->ticked, c.ticked) << c.reply;
        EXPECT_EQ(focus, -1); // toggles leave the focus alone
    }
}

// An entry turns active on hover even though focus already holds 0, and its release succeeds there
// too. A later release outside calls nothing.
TEST_F(ButtonTest, EntryReleaseCallsAndFreesTheFocus) {
    auto b = make_button({button_entry, record, &owner, "Open", 4});
    int focus = 0;
    EXPECT_EQ(send(*b, input_mouse_moved, 150, 120, &focus), handle_used);
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(send(*b, input_left_up, 150, 120, &focus), handle_used);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(send(*b, input_left_up, 350, 120, &focus), handle_unused);
    EXPECT_EQ(owner.calls.size(), 1u);
}

// The auto-size constructor takes border 3, margin 10 and radius 10. Width is x1 + label width + 2
// x 10, and height is 20 + 23 + 20, so needed_height is 43.
TEST_F(ButtonTest, AutoSizeFitsTheLabel) {
    auto b = std::make_unique<Button<Owner>>(
        10, 20, 20, "arial.ttf", Item_descriptor<Owner>(button_push, "Open"), 3, 10, 10, rgb(1, 1, 1),
        rgb(1, 1, 1), rgb(1, 1, 1), rgb(1, 1, 1), rgb(1, 1, 1), rgb(1, 1, 1));
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20);
    EXPECT_DOUBLE_EQ(b->x2, 10 + text_width(font, "Open") + 20);
    EXPECT_DOUBLE_EQ(b->y2, 20 + 23 + 20);
    EXPECT_DOUBLE_EQ(b->needed_height(), 43);
    al_destroy_font(font);
}

// The submenu opens at the opener's right edge and top, with entries stacked 43 apart. Moving the
// opener by (10, -20) shifts the menu and every entry by the same amount.
TEST_F(ButtonTest, SubmenuOpensAndMovesWithItsOpener) {
    Item_descriptor<Owner> d(button_submenu, nullptr, nullptr, "Status", -1);
    d.children.emplace_back(button_entry, record, &owner, "Always on", 0);
    d.children.emplace_back(button_entry, record, &owner, "FBA", 1);
    auto b = make_button(d);
    ASSERT_NE(b->menu, nullptr);
    EXPECT_DOUBLE_EQ(b->menu->x1, 300);
    EXPECT_DOUBLE_EQ(b->menu->y1, 100);
    ASSERT_EQ(b->menu->entries.size(), 2u);
    EXPECT_DOUBLE_EQ(b->menu->entries[1]->y1, 143);

    int focus = 0;
    send(*b, input_mouse_moved, 150, 120, &focus);
    EXPECT_TRUE(b->active);
    // Over the second entry of the open submenu, then a release there.
    EXPECT_EQ(send(*b, input_mouse_moved, 320, 150, &focus), handle_used);
    EXPECT_TRUE(b->menu->entries[1]->active);
    EXPECT_EQ(send(*b, input_left_up, 320, 150, &focus), handle_used);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].first, 1);
    EXPECT_EQ(focus, -1);
    // Back on the opener: the deeper level collapses.
    send(*b, input_mouse_moved, 150, 120, &focus);
    EXPECT_FALSE(b->menu->entries[1]->active);

    b->move(10, -20);
    EXPECT_DOUBLE_EQ(b->x1, 110);
    EXPECT_DOUBLE_EQ(b->menu->x1, 310);
    EXPECT_DOUBLE_EQ(b->menu->y1, 80);
    EXPECT_DOUBLE_EQ(b->menu->entries[1]->y1, 123);
}

using ButtonDraw = Window_test;

namespace {

// First column from the left in rows y0..y1 where the pixel is not the background.
int first_ink(ALLEGRO_DISPLAY* display, int x0, int x1, int y0, int y1, Rgb background) {
    // Scans column by column, so it returns the leftmost column that has any non-background pixel
    // in rows y0 to y1 - 1, or -1 when there is none.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (!(back_buffer_pixel(display, x, y) == background))
                return x;
    return -1;
}

} // namespace

// Both buttons use margin 5 and border 0. Both scans start inside the fill, so the first ink found
// is the label.
TEST_F(ButtonDraw, LabelOffsetsByKind) {
    const Rgb fill{0, 127, 0};
    auto entry = make_button({button_entry, "Open"}, 100, 100, 300, 143, 5, 0);
    auto push = make_button({button_push, "Open"}, 100, 200, 300, 243, 5, 0);
    entry->draw(display);
    push->draw(display);
    const int e = first_ink(display, 100, 300, 105, 128, fill);
    const int p = first_ink(display, 100, 300, 205, 228, fill);
    ASSERT_GT(p, 0);
    EXPECT_EQ(e - 100, p - 100 + 5 + 23); // 2 x margin + line height against one margin
    // The push label starts between 5 and 8 columns in, because the glyph's side bearing adds up
    // to 3 pixels.
    EXPECT_LE(p - 100, 5 + 3);
    EXPECT_GE(p - 100, 5);
}

TEST_F(ButtonDraw, CheckMarkArrowAndActiveColours) {
    auto toggle = make_button({button_toggle, "FBA"}, 100, 100, 300, 143, 10, 2);
    toggle->draw(display);
    // (119,129) lies inside the check mark area past the margin; it shows plain fill until the
    // toggle is ticked.
    EXPECT_EQ(back_buffer_pixel(display, 110 + 9, 110 + 19), (Rgb{0, 127, 0})); // not ticked
    toggle->ticked = true;
    toggle->draw(display);
    EXPECT_EQ(back_buffer_pixel(display, 110 + 9, 110 + 19), (Rgb{200, 0, 200}));
    EXPECT_EQ(back_buffer_pixel(display, 101, 120), (Rgb{80, 127, 80})); // border band
    toggle->active = true;
    toggle->draw(display);
    EXPECT_EQ(back_buffer_pixel(display, 101, 120), (Rgb{13, 127, 13}));
    // Once active, the fill near the right edge changes to the second colour, (0,100,0).
    EXPECT_EQ(back_buffer_pixel(display, 290, 120), (Rgb{0, 100, 0}));

    auto opener = make_button({button_submenu, "More"}, 100, 200, 300, 243, 10, 2);
    opener->draw(display);
    // Arrow from x2 - p - 0.81 lh to x2 - p - 0.19 lh, pointing right, centred on the row.
    EXPECT_EQ(back_buffer_pixel(display, 300 - 10 - 14, 221), (Rgb{200, 0, 200}));
}

// With border 4, a radius of 2 still draws a square corner in the border colour. A radius of 15
// leaves the corner pixel black while the centre keeps the fill.
TEST_F(ButtonDraw, SquareWhenRadiusBelowBorder) {
    auto square = make_button({button_push, ""}, 100, 100, 300, 143, 10, 4, 2);
    auto round = make_button({button_push, ""}, 100, 200, 300, 243, 10, 4, 15);
    square->draw(display);
    round->draw(display);
    EXPECT_EQ(back_buffer_pixel(display, 101, 101), (Rgb{80, 127, 80}));
    EXPECT_EQ(back_buffer_pixel(display, 101, 201), (Rgb{0, 0, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 200, 221), (Rgb{0, 127, 0}));
}
