/*
 * These tests check the clickable Text widget. They cover how its lines split into title rows,
 * body rows and items, and how a press and release pair calls the owner back. They also check how
 * rows, colour codes and the pressed item are painted, and what happens with degenerate rectangles
 * and malformed codes. Click_owner records callbacks and can answer with new lines. row_y and
 * any_pixel_near turn rows and colours into coordinates and pixel checks.
 */
#include "gui/allegro_fixture.h"
#include "gui/text.h"

#include <string>
#include <vector>

namespace {

// Records the item clicks of a clickable text and may answer with new lines.
struct Click_owner {
    std::vector<int> clicks;
    std::vector<std::string> answer;
    bool replace = false;

    // Each click is recorded. When replace is set, the owner's answer overwrites the lines and
    // *replace is raised, and the widget then rebuilds its title and body from them.
    static void on_item(Click_owner* owner, int id, std::vector<std::string>* items, int item,
                        bool* replace) {
        owner->clicks.push_back(item);
        if (owner->replace) {
            *items = owner->answer;
            *replace = true;
        }
    }
};

using Text_widget = Window_test;

// Row centres of a text at y1 = 100 without title: rows are 30 pixels high.
double row_y(int row) {
    // For example, row 1 has its centre at 100 + 30 + 15 = 145.
    return 100.0 + 30.0 * row + 15.0;
}

bool any_pixel_near(ALLEGRO_DISPLAY* display, int x1, int y1, int x2, int y2, Rgb colour, int tolerance) {
    // The back buffer is locked read-only for the whole scan of the half-open rectangle [x1, x2) ×
    // [y1, y2). The scan stops at the first pixel within tolerance, and the buffer is unlocked
    // before returning.
    al_lock_bitmap(al_get_backbuffer(display), ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
    bool found = false;
    for (int y = y1; y < y2 && !found; ++y)
        for (int x = x1; x < x2 && !found; ++x)
            found = rgb_near(back_buffer_pixel(display, x, y), colour, tolerance);
    al_unlock_bitmap(al_get_backbuffer(display));
    return found;
}

} // namespace

TEST_F(Text_widget, LaysOutTitleBodyAndItems) {
    Text<Click_owner> text(0, 0, 400, 300, true, {"$tTitle", "line", "\t", "a", "b"});
    EXPECT_EQ(text.title_lines.size(), 1u);
    EXPECT_EQ(text.body_lines.size(), 4u);
    // Items are row ranges, and the tab line takes no row. Item 1 spans rows 1 and 2 ("a" and
    // "b"), so the body is 3 rows × 30 = 90 high.
    EXPECT_EQ(text.items, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}}));
    EXPECT_DOUBLE_EQ(text.title_height, 30.0);
    EXPECT_DOUBLE_EQ(text.body_height, 90.0);
    ASSERT_NE(text.bitmap, nullptr);
    // The bitmap covers only the body: the 300 high rectangle minus the 30 high title leaves 270.
    EXPECT_EQ(al_get_bitmap_height(text.bitmap), 270);

    Text<Click_owner> empty(0, 0, 400, 300, true, {});
    EXPECT_TRUE(empty.items.empty());
    EXPECT_DOUBLE_EQ(empty.body_height, 0.0);
    EXPECT_EQ(empty.item_at(200, 10), -1);
}

TEST_F(Text_widget, ClickOnTheSameItemCallsBack) {
    Click_owner owner;
    Text<Click_owner> text(0, 100, 400, 400, true, {"first", "\t", "second", "more", "\t", "third"},
                           &Click_owner::on_item, &owner, 7);
    int focus = -1, kind = 0;
    // The press sets the shared focus to the id passed in (3) and records the input kind, so the
    // matching release comes back to this widget.
    EXPECT_EQ(text.handle(display, input_left_down, 50, row_y(1), 0, &focus, &kind, 3, key_none),
              handle_used);
    EXPECT_EQ(focus, 3);
    EXPECT_EQ(kind, input_left_down);
    EXPECT_EQ(text.pressed_item, 1);
    // Rows 1 and 2 are "second" and "more", which are both item 1. The release therefore completes
    // the click and clears focus and kind.
    text.handle(display, input_left_up, 60, row_y(2), 0, &focus, &kind, 3, key_none);
    EXPECT_EQ(owner.clicks, (std::vector<int>{1}));
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(text.pressed_item, -1);

    // Press on one item, release on another: nothing is called, the press still ends.
    text.handle(display, input_left_down, 50, row_y(0), 0, &focus, &kind, 3, key_none);
    // Row 3 is "third", which is item 2, not the pressed item 0.
    text.handle(display, input_left_up, 50, row_y(3), 0, &focus, &kind, 3, key_none);
    EXPECT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(text.pressed_item, -1);

    // Released outside the text.
    text.handle(display, input_left_down, 50, row_y(0), 0, &focus, &kind, 3, key_none);
    // x = 500 lies beyond the 400 wide rectangle.
    text.handle(display, input_left_up, 500, row_y(0), 0, &focus, &kind, 3, key_none);
    EXPECT_EQ(owner.clicks.size(), 1u);
    EXPECT_EQ(focus, -1);

    // A press between the items' rows (below the text) takes nothing.
    EXPECT_EQ(text.handle(display, input_left_down, 50, row_y(6), 0, &focus, &kind, 3, key_none), 0);
    EXPECT_EQ(focus, -1);
}

TEST_F(Text_widget, OwnerMayReplaceTheText) {
    Click_owner owner;
    owner.replace = true;
    owner.answer = {"only"};
    Text<Click_owner> text(0, 100, 400, 400, true, {"a", "\t", "b"}, &Click_owner::on_item, &owner, 0);
    int focus = -1, kind = 0;
    text.handle(display, input_left_down, 50, row_y(0), 0, &focus, &kind, 0, key_none);
    text.handle(display, input_left_up, 50, row_y(0), 0, &focus, &kind, 0, key_none);
    EXPECT_EQ(text.text, (std::vector<std::string>{"only"}));
    EXPECT_EQ(text.body_lines, (std::vector<std::string>{"only"}));
}

TEST_F(Text_widget, PlainTextIgnoresClicks) {
    Text<Click_owner> text(0, 100, 400, 400, true, {"a"});
    int focus = -1, kind = 0;
    // With no callback, a press on a row is not taken.
    EXPECT_EQ(text.handle(display, input_left_down, 50, row_y(0), 0, &focus, &kind, 0, key_none), 0);
    EXPECT_EQ(focus, -1);
}

TEST_F(Text_widget, DrawsBandsColoursAndPressedItem) {
    Click_owner owner;
    Text<Click_owner> text(100, 100, 500, 400, true, {"$tHead", "${0;128;255}WWWWWW", "\t", "$rMMMMMM"},
                           &Click_owner::on_item, &owner, 0);
    text.draw(display);
    // x = 480 lies past the glyphs, so these samples see the band or fill colour rather than text.
    EXPECT_EQ(back_buffer_pixel(display, 480, 105), (Rgb{0, 127, 0})); // title band
    EXPECT_EQ(back_buffer_pixel(display, 480, 200), (Rgb{255, 255, 255}));
    // The title is 30 high, so body row 0 spans y 130 to 160 and row 1 spans y 160 to 190. Each
    // colour code must tint only its own row.
    EXPECT_TRUE(any_pixel_near(display, 100, 130, 300, 160, Rgb{0, 128, 255}, 3));
    EXPECT_TRUE(any_pixel_near(display, 100, 160, 300, 190, Rgb{255, 0, 0}, 3));
    EXPECT_FALSE(any_pixel_near(display, 100, 130, 300, 160, Rgb{255, 0, 0}, 3));

    int focus = -1, kind = 0;
    text.handle(display, input_left_down, 200, 175, 0, &focus, &kind, 0, key_none);
    text.draw(display);
    // The press at y 175 falls on row 1, which is item 1. Only that item's row gets the grey fill;
    // row 0 stays white.
    EXPECT_EQ(back_buffer_pixel(display, 480, 175), (Rgb{200, 200, 200}));
    EXPECT_EQ(back_buffer_pixel(display, 480, 145), (Rgb{255, 255, 255}));
}

TEST_F(Text_widget, MalformedColourCodeShownLiterally) {
    Text<Click_owner> text(0, 0, 400, 300, true, {"${0;128}word", "${1;2;3;4}x"});
    // A code with two or four fields is not a colour. The "${" is dropped, the rest stays as text,
    // and the line keeps the default black.
    EXPECT_EQ(text.body_lines, (std::vector<std::string>{"0;128}word", "1;2;3;4}x"}));
    EXPECT_EQ(to_rgb(text.line_colours[0]), (Rgb{0, 0, 0}));
}

TEST_F(Text_widget, NoBitmapForAnEmptyBody) {
    // The title takes all the height, or the rectangle is inverted: nothing to paint into.
    Text<Click_owner> full(0, 0, 400, 30, true, {"$tTitle", "body"});
    // The 30 high rectangle is filled by the 30 high title, so the body has zero height. draw must
    // still cope with the null bitmap.
    EXPECT_EQ(full.bitmap, nullptr);
    full.draw(display);
    Text<Click_owner> inverted(0, 0, -10, 100, true, {"x"});
    EXPECT_EQ(inverted.bitmap, nullptr);
    inverted.draw(display);
    // Giving the widget a valid rectangle later creates the bitmap.
    inverted.set_rect(0, 0, 200, 100);
    EXPECT_NE(inverted.bitmap, nullptr);
}

TEST_F(Text_widget, NarrowTextStillWraps) {
    Text<Click_owner> text(0, 0, 25, 300, true, {"abc"});
    // At 25 pixels wide each character is put on its own row rather than lost.
    EXPECT_EQ(text.body_lines, (std::vector<std::string>{"a", "b", "c"}));
    text.draw(display);
}

TEST_F(Text_widget, ColourCodeRoundTrip) {
    // colour_code writes "{r;g;b}". Prefixed with "$", the same string parses back as the line
    // colour and is removed from the text.
    EXPECT_EQ(colour_code(al_map_rgb(0, 221, 255)), "{0;221;255}");
    Text<Click_owner> text(0, 0, 400, 300, true, {"$" + colour_code(al_map_rgb(12, 34, 56)) + "x"});
    EXPECT_EQ(to_rgb(text.line_colours[0]), (Rgb{12, 34, 56}));
    EXPECT_EQ(text.body_lines[0], "x");
}
