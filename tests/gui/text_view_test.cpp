/*
 * These tests check Text_view, which puts a Text content beside a vertical scroll bar and keeps
 * the two in step. The bar's fraction is visible height over body height. Its thumb_top and
 * position follow drags, wheel steps and set_text, and the content's scroll_position mirrors the
 * position. The tests also cover an optional maximum height that resizes the view to its content,
 * and item presses routed through content_focus.
 */
#include "gui/allegro_fixture.h"
#include "gui/text_view.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct View_owner {
    std::vector<int> clicks;
    static void on_item(View_owner* owner, int, std::vector<std::string>*, int item, bool*) {
        owner->clicks.push_back(item);
    }
};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("row " + std::to_string(i));
    return lines;
}

// A view at (100, 100)-(500, 400) without frame; rows are 30 high, the bar is 32 wide at the right.
Text_view<View_owner>* make_view(std::vector<std::string> lines, View_owner* owner = nullptr,
                                 double max_height = -1.0) {
    // The callback is passed only when an owner is given, so views made without an owner ignore
    // item clicks. The view id is 5.
    return new Text_view<View_owner>(100, 100, 500, 400, true, std::move(lines), 0, 0, al_map_rgb(0, 100, 0),
                                     max_height, owner ? &View_owner::on_item : nullptr, owner, 5);
}

using Text_view_widget = Window_test;

} // namespace

TEST_F(Text_view_widget, ShortContentDoesNotScroll) {
    std::unique_ptr<Text_view<View_owner>> view(make_view(numbered(3)));
    // Three rows are 90 high, well under the 300 visible, so the thumb fills the channel and wheel
    // steps have nothing to move.
    EXPECT_EQ(view->scroll->fraction, 1.0);
    int focus = -1, kind = 0;
    view->handle(display, input_wheel, 200, 200, -3, &focus, &kind, 0, key_none);
    view->draw(display);
    EXPECT_EQ(view->content->scroll_position, 0.0);
    EXPECT_EQ(view->scroll->position(), 0.0);
}

TEST_F(Text_view_widget, EmptyContentHasRatioOne) {
    // An empty content must not divide by a zero body height. The ratio falls back to 1, and the
    // checks below make sure no NaN reaches the thumb.
    std::unique_ptr<Text_view<View_owner>> view(make_view({}));
    EXPECT_EQ(view->ratio(), 1.0);
    EXPECT_EQ(view->scroll->fraction, 1.0);
    view->set_text({});
    EXPECT_FALSE(std::isnan(view->scroll->thumb_top));
    EXPECT_FALSE(std::isnan(view->scroll->thumb_length));
    int focus = -1, kind = 0;
    view->handle(display, input_wheel, 200, 200, -1, &focus, &kind, 0, key_none);
    EXPECT_FALSE(std::isnan(view->scroll->thumb_top));
    view->draw(display);
}

TEST_F(Text_view_widget, ThumbDrag) {
    std::unique_ptr<Text_view<View_owner>> view(make_view(numbered(40)));
    // Body 1200 high, 300 visible: the thumb takes a quarter of the 292-pixel channel.
    EXPECT_DOUBLE_EQ(view->scroll->fraction, 0.25);
    // The thumb is 0.25 × 292 = 73.
    EXPECT_DOUBLE_EQ(view->scroll->thumb_length, 73.0);
    double free = view->scroll->free_length();
    int focus = -1, kind = 0;
    // The bar spans x 468 to 500, so x 484 is its middle, and ty grabs the thumb 30 pixels below
    // its top.
    double tx = 484, ty = view->scroll->thumb_top + 30;
    EXPECT_EQ(view->handle(display, input_left_down, tx, ty, 0, &focus, &kind, 2, key_none), handle_used);
    EXPECT_EQ(focus, 2);
    EXPECT_TRUE(view->scroll->dragged);
    // Position is the thumb's offset over its free length, so moving by half the free length gives
    // 0.5.
    view->handle(display, input_mouse_moved, tx, ty + free / 2, 0, &focus, &kind, 2, key_none);
    EXPECT_NEAR(view->content->scroll_position, 0.5, 1e-9);
    // Dragging far below and releasing outside the view ends at the bottom.
    view->handle(display, input_mouse_moved, 700, ty + 2000, 0, &focus, &kind, 2, key_none);
    view->handle(display, input_left_up, 700, ty + 2000, 0, &focus, &kind, 2, key_none);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(view->scroll->dragged);
    EXPECT_DOUBLE_EQ(view->content->scroll_position, 1.0);
    view->draw(display);
    // The last row shows at the bottom; the first row's place shows another row.
    EXPECT_EQ(view->content->item_at(200, 395), 0);
    // The thumb now sits at the bottom of the channel, so its colour shows at y 390.
    EXPECT_EQ(back_buffer_pixel(display, 484, 390), (Rgb{0, 127, 0}));
}

TEST_F(Text_view_widget, PressOnTrackDoesNothing) {
    std::unique_ptr<Text_view<View_owner>> view(make_view(numbered(40)));
    int focus = -1, kind = 0;
    // The thumb occupies y 104 to 177, so y 350 hits only the track. The press is not taken and
    // the position stays 0.
    EXPECT_EQ(view->handle(display, input_left_down, 484, 350, 0, &focus, &kind, 2, key_none), 0);
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(view->scroll->position(), 0.0);
}

TEST_F(Text_view_widget, WheelSteps) {
    std::unique_ptr<Text_view<View_owner>> view(make_view(numbered(40)));
    int focus = -1, kind = 0;
    // One step down moves the thumb by ratio x 1.7 rows.
    view->handle(display, input_wheel, 200, 200, -1, &focus, &kind, 0, key_none);
    // The step is 0.25 × 1.7 × 30 = 12.75 pixels, so the thumb moves from 104 to 116.75. A wheel
    // delta of -1 scrolls down and +1 scrolls back up.
    double step = 0.25 * 1.7 * 30;
    EXPECT_NEAR(view->scroll->thumb_top, 104 + step, 1e-9);
    EXPECT_NEAR(view->content->scroll_position, step / view->scroll->free_length(), 1e-9);
    view->handle(display, input_wheel, 200, 200, 1, &focus, &kind, 0, key_none);
    EXPECT_NEAR(view->scroll->thumb_top, 104, 1e-9);
    // Over the bar, outside the content: no scrolling.
    view->handle(display, input_wheel, 484, 200, -1, &focus, &kind, 0, key_none);
    EXPECT_NEAR(view->scroll->thumb_top, 104, 1e-9);
    // A new text goes back to the top.
    view->handle(display, input_wheel, 200, 200, -5, &focus, &kind, 0, key_none);
    // The view was scrolled five steps down before this, so the reset to the top is visible.
    view->set_text(numbered(50));
    EXPECT_EQ(view->scroll->position(), 0.0);
}

TEST_F(Text_view_widget, MaximumHeightFollowsContent) {
    std::unique_ptr<Text_view<View_owner>> view(make_view({}, nullptr, 300));
    view->set_text(numbered(4));
    // With a maximum height of 300, four rows of 30 shrink the view to 120 and need no scrolling.
    EXPECT_DOUBLE_EQ(view->y2 - view->y1, 120.0);
    EXPECT_DOUBLE_EQ(view->scroll->fraction, 1.0);
    view->set_text(numbered(20));
    // Twenty rows need 600, so the view is capped at 300 and the fraction becomes 300 / 600 = 0.5.
    EXPECT_DOUBLE_EQ(view->y2 - view->y1, 300.0);
    EXPECT_DOUBLE_EQ(view->scroll->fraction, 0.5);
    // An empty content keeps room for the shortest thumb.
    view->set_text({});
    EXPECT_DOUBLE_EQ(view->y2 - view->y1, 32.0);
}

TEST_F(Text_view_widget, ItemPressReleasedOutsideCallsNothing) {
    View_owner owner;
    std::unique_ptr<Text_view<View_owner>> view(make_view({"a", "\t", "b"}, &owner));
    int focus = -1, kind = 0;
    // y 145 is on row 1, "b", which is item 1. The view takes the focus id 4 and sets
    // content_focus to -2 while the content holds the press.
    view->handle(display, input_left_down, 200, 145, 0, &focus, &kind, 4, key_none);
    EXPECT_EQ(focus, 4);
    EXPECT_EQ(view->content_focus, -2);
    // Releasing at x 800, outside the view, calls nothing but still clears both focus values.
    view->handle(display, input_left_up, 800, 145, 0, &focus, &kind, 4, key_none);
    EXPECT_TRUE(owner.clicks.empty());
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(view->content_focus, -1);

    view->handle(display, input_left_down, 200, 145, 0, &focus, &kind, 4, key_none);
    view->handle(display, input_left_up, 200, 145, 0, &focus, &kind, 4, key_none);
    EXPECT_EQ(owner.clicks, (std::vector<int>{1}));
    EXPECT_EQ(focus, -1);
}
