/*
 * Tests for the canvas navigation helpers, which change a View_state's centre and width in
 * response to mouse wheel counts, left-button press, drag and release, and split-bar codes, either
 * directly or through apply_view_action. Each case builds a view with view_at, sets the mouse
 * pixel and wheel count, runs one action and checks the centre, width, flags and the returned
 * redraw flag. Points meant to stay fixed are checked by converting the mouse pixel to layout
 * coordinates with under_mouse before and after the change.
 */
#include "view/canvas_navigation.h"

#include "gui/area.h"
#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Edges of an 800 x 600 canvas whose top sits 30 pixels down, so (400, 330) is its middle; a view
// width of 100 over it gives 8 pixels per layout unit.
const Canvas_rect canvas{0.0, 30.0, 800.0, 630.0};

View_state view_at(Point centre, double width) {
    View_state view;
    view.view_centre = centre;
    view.view_width = width;
    return view;
}

// Layout point under the view's mouse pixel, used to check that zooming and panning hold it still.
Point under_mouse(const View_state& view, const Canvas_rect& rect) {
    return view_transform(view, rect).to_layout(view.mouse);
}

} // namespace

TEST(CanvasNavigation, WheelAtTheCentreScalesTheWidthOnly) {
    // Each wheel step multiplies the width by 0.9, so two steps give 0.81 and a negative step
    // widens; at the canvas middle the centre must not move, and the wheel count is consumed.
    const struct {
        double wheel;
        double factor;
    } cases[] = {{1.0, 0.9}, {2.0, 0.81}, {-1.0, 1.0 / 0.9}, {0.0, 1.0}};
    for (const auto& c : cases) {
        View_state view = view_at({5.0, -7.0}, 200.0);
        view.mouse = {400.0, 330.0};
        view.wheel = c.wheel;
        EXPECT_TRUE(apply_view_action(view, canvas_wheel, canvas, {0.0, 0.0}, 800.0));
        EXPECT_DOUBLE_EQ(view.view_width, 200.0 * c.factor) << c.wheel;
        EXPECT_DOUBLE_EQ(view.view_centre.first, 5.0);
        EXPECT_DOUBLE_EQ(view.view_centre.second, -7.0);
        EXPECT_EQ(view.wheel, 0.0);
    }
}

TEST(CanvasNavigation, WheelKeepsThePointUnderTheMouse) {
    // Corners, edges and an off-centre pixel; zooming about each must leave the layout point under
    // it in place to within 1e-9.
    const Point mice[] = {{800.0, 330.0}, {0.0, 30.0}, {123.0, 600.0}, {799.0, 31.0}};
    for (const Point& mouse : mice) {
        for (double wheel : {1.0, 3.0, -2.0}) {
            View_state view = view_at({1000.0, 2000.0}, 350.0);
            view.mouse = mouse;
            view.wheel = wheel;
            const Point before = under_mouse(view, canvas);
            zoom_at_mouse(view, canvas);
            const Point after = under_mouse(view, canvas);
            EXPECT_NEAR(after.first, before.first, 1e-9);
            EXPECT_NEAR(after.second, before.second, 1e-9);
        }
    }
}

TEST(CanvasNavigation, WheelOnACanvasWithoutAreaKeepsTheView) {
    // A canvas with zero width or zero height has no scale, so zoom_at_mouse reports no change,
    // keeps the view and still clears the wheel count.
    for (const Canvas_rect& flat : {Canvas_rect{0.0, 0.0, 0.0, 600.0}, Canvas_rect{0.0, 0.0, 800.0, 0.0}}) {
        View_state view = view_at({1.0, 2.0}, 50.0);
        view.mouse = {10.0, 10.0};
        view.wheel = 1.0;
        EXPECT_FALSE(zoom_at_mouse(view, flat));
        EXPECT_EQ(view.view_centre, Point(1.0, 2.0));
        EXPECT_EQ(view.view_width, 50.0);
        EXPECT_EQ(view.wheel, 0.0);
    }
    View_state view = view_at({1.0, 2.0}, 50.0);
    view.wheel = 1e6; // 0.9 ^ 1e6 is 0: the width would vanish
    EXPECT_FALSE(zoom_at_mouse(view, canvas));
    EXPECT_EQ(view.view_width, 50.0);
}

TEST(CanvasNavigation, PanFollowsTheMouse) {
    View_state view = view_at({10.0, 20.0}, 100.0); // 8 pixels per unit
    const Point press{200.0, 300.0};
    view.mouse = press;
    const Point grabbed = under_mouse(view, canvas);
    // Pressing sets panning and records the current centre as pan_origin; later drags are measured
    // from the press pixel.
    apply_view_action(view, canvas_left_press, canvas, press, 800.0);
    EXPECT_TRUE(view.panning);
    EXPECT_EQ(view.pan_origin, Point(10.0, 20.0));
    view.mouse = {280.0, 340.0};
    // Moving 80 pixels right and 40 down at 8 pixels per unit shifts the centre by -10 in x and +5
    // in y, because layout y grows upwards on screen.
    EXPECT_TRUE(apply_view_action(view, canvas_left_drag, canvas, press, 800.0));
    EXPECT_DOUBLE_EQ(view.view_centre.first, 0.0);
    EXPECT_DOUBLE_EQ(view.view_centre.second, 25.0);
    const Point held = under_mouse(view, canvas);
    EXPECT_NEAR(held.first, grabbed.first, 1e-12);
    EXPECT_NEAR(held.second, grabbed.second, 1e-12);
    apply_view_action(view, canvas_left_release, canvas, press, 800.0);
    EXPECT_FALSE(view.panning);
    view.mouse = {0.0, 0.0};
    // After release a drag returns false and leaves the centre where the pan put it.
    EXPECT_FALSE(apply_view_action(view, canvas_left_drag, canvas, press, 800.0));
    EXPECT_EQ(view.view_centre, Point(0.0, 25.0));
}

TEST(CanvasNavigation, DragWithoutPressDoesNothing) {
    View_state view = view_at({10.0, 20.0}, 100.0);
    view.mouse = {500.0, 500.0};
    // The view was never put into panning, so drag_pan reports no change.
    EXPECT_FALSE(drag_pan(view, canvas, {0.0, 0.0}));
    EXPECT_EQ(view.view_centre, Point(10.0, 20.0));
}

TEST(CanvasNavigation, WheelDuringAPanChangesTheScaleOfLaterDrags) {
    View_state view = view_at({10.0, 20.0}, 100.0);
    const Point press{400.0, 330.0};
    view.mouse = press;
    start_pan(view);
    view.wheel = std::log(2.0) / std::log(0.9); // a negative count that doubles the width
    zoom_at_mouse(view, canvas);
    EXPECT_DOUBLE_EQ(view.view_width, 200.0);
    view.mouse = {480.0, 330.0};
    // The drag uses the scale in force at the time, 4 pixels per unit after doubling, so 80 pixels
    // move the centre 20 units from 10.
    drag_pan(view, canvas, press);
    EXPECT_DOUBLE_EQ(view.view_centre.first, 10.0 - 80.0 / 4.0);
    EXPECT_DOUBLE_EQ(view.view_centre.second, 20.0);
}

TEST(CanvasNavigation, SplitBarKeepsTheScale) {
    View_state view = view_at({10.0, 20.0}, 100.0);
    const Canvas_rect wider{0.0, 30.0, 1000.0, 630.0};
    // The last argument is the previous canvas width: going from 800 to 1000 pixels widens the
    // view by 1000 / 800, from 100 to 125, so the scale stays 8 pixels per unit; indicator 1 marks
    // the vertical bar.
    EXPECT_TRUE(apply_view_action(view, resize_vertical_moved, wider, {0.0, 0.0}, 800.0));
    EXPECT_DOUBLE_EQ(view.view_width, 125.0);
    EXPECT_DOUBLE_EQ(view_transform(view, wider).scale, 8.0);
    EXPECT_EQ(view.resize_indicator, 1);

    // A missing or zero-wide cache, or a canvas dragged to nothing, leaves the width.
    for (const auto& c :
         {std::make_pair(wider, 0.0), std::make_pair(Canvas_rect{0.0, 30.0, 0.0, 630.0}, 800.0)}) {
        View_state kept = view_at({10.0, 20.0}, 100.0);
        EXPECT_TRUE(apply_view_action(kept, resize_vertical_moved, c.first, {0.0, 0.0}, c.second));
        EXPECT_EQ(kept.view_width, 100.0);
    }
}

TEST(CanvasNavigation, ResizeIndicatorsAndOtherCodes) {
    const struct {
        int code;
        bool redraw;
        int indicator;
    } cases[] = {
        {resize_horizontal_moved, true, 2},
        {resize_vertical_over, false, 1},
        {resize_horizontal_over, false, 2},
        {canvas_right_press, false, 0},
        {canvas_hover, false, 0},
        {canvas_tab, false, 0},
        {canvas_right_release, false, 0},
        {canvas_nothing, false, 0},
        {handle_used, false, 0},
    };
    // Moving the horizontal bar redraws with indicator 2, hovering over a bar only sets its
    // indicator, and the other codes change nothing and ask for no redraw.
    for (const auto& c : cases) {
        View_state view = view_at({10.0, 20.0}, 100.0);
        view.mouse = {100.0, 100.0};
        EXPECT_EQ(apply_view_action(view, c.code, canvas, {0.0, 0.0}, 800.0), c.redraw) << c.code;
        EXPECT_EQ(view.resize_indicator, c.indicator) << c.code;
        EXPECT_EQ(view.view_width, 100.0) << c.code;
        EXPECT_EQ(view.view_centre, Point(10.0, 20.0)) << c.code;
    }
}

TEST(CanvasNavigation, CacheSizesTruncate) {
    View_state view;
    // Sizes are truncated to integers: 801 by 601.5 gives 801 by 601, and the low-resolution sizes
    // are halved and truncated to 400 by 300.
    const Cache_sizes sizes = cache_sizes(view, {0.0, 30.0, 801.0, 631.5});
    EXPECT_EQ(sizes.width, 801);
    EXPECT_EQ(sizes.height, 601);
    EXPECT_EQ(sizes.low_width, 400);
    EXPECT_EQ(sizes.low_height, 300);
    // A zero-wide canvas gives zero sizes throughout.
    const Cache_sizes none = cache_sizes(view, {0.0, 0.0, 0.0, 600.0});
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.low_height, 0);
}
