/*
 * Tests View_state's start values and the View_transform made from a view centre and width and a
 * canvas rectangle. The transform scales layout units to pixels by canvas width over view width,
 * puts the view centre on the canvas centre and flips y so that it grows upwards; to_layout undoes
 * to_canvas. Canvases or widths of zero must still give finite coordinates. fit_view is checked to
 * set the centre to the middle of the finite positions and the width so that they fit with a
 * margin of 5 percent, and to leave the view alone on a canvas without area.
 */
#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

View_state view_at(Point centre, double width) {
    View_state view;
    view.view_centre = centre;
    view.view_width = width;
    return view;
}

// True only when both coordinates are neither infinite nor NaN.
bool finite(const Point& p) {
    return std::isfinite(p.first) && std::isfinite(p.second);
}

} // namespace

TEST(ViewTransform, StartValues) {
    const View_state view;
    EXPECT_EQ(view.view_centre, Point(0.0, 0.0));
    EXPECT_EQ(view.view_width, 1.0);
    EXPECT_EQ(view.zoom_base, 0.9);
    EXPECT_EQ(view.wheel, 0.0);
    EXPECT_EQ(view.pan_origin, Point(0.0, 0.0));
    EXPECT_FALSE(view.panning);
    EXPECT_EQ(view.mouse, Point(-100.0, -100.0));
    EXPECT_EQ(view.node_radius, 4.0);
    EXPECT_EQ(view.outline_width, 4.0);
    EXPECT_EQ(view.low_res_scale, 0.5);
    EXPECT_EQ(view.resize_indicator, 0);
}

TEST(ViewTransform, CentreLandsOnCanvasCentreAndYGoesUp) {
    const Canvas_rect canvas{0.0, 0.0, 800.0, 600.0};
    const View_transform t = view_transform(view_at({10.0, 20.0}, 100.0), canvas);
    // 800 pixels over a view 100 wide gives 8 pixels per unit, and the left edge is 10 - 100/2 =
    // -40.
    EXPECT_DOUBLE_EQ(t.scale, 8.0);
    EXPECT_DOUBLE_EQ(t.left, -40.0);
    // The visible height is 100 * 600/800 = 75, so the bottom is 20 - 37.5 = -17.5.
    EXPECT_DOUBLE_EQ(t.bottom, 20.0 - 50.0 * 600.0 / 800.0);
    EXPECT_EQ(t.to_canvas({10.0, 20.0}), Point(400.0, 300.0));
    // One unit right and one unit up moves 8 pixels right and 8 pixels up, so the pixel y drops
    // from 300 to 292.
    EXPECT_EQ(t.to_canvas({11.0, 21.0}), Point(408.0, 292.0));
}

TEST(ViewTransform, RoundTrip) {
    const struct {
        Canvas_rect canvas;
        Point centre;
        double width;
    } cases[] = {
        {{0.0, 0.0, 800.0, 600.0}, {0.0, 0.0}, 1.0},
        {{0.0, 30.0, 1344.0, 972.0}, {-1234.5, 987.25}, 4321.0},
        {{10.0, 5.0, 13.0, 700.0}, {1e6, -1e6}, 0.001},
    };
    const Point points[] = {{0.0, 0.0}, {-3.5, 7.25}, {1e3, -2e3}, {0.1, 0.2}};
    for (const auto& c : cases) {
        // This overload takes the centre and width directly instead of a View_state.
        const View_transform t = view_transform(c.centre, c.width, c.canvas);
        for (const Point& p : points) {
            const Point back = t.to_layout(t.to_canvas(p));
            // The tolerance grows with the magnitudes in play, since the third case puts a centre
            // at 1e6 next to a width of 0.001.
            const double tolerance = 1e-9 * (std::fabs(p.first) + std::fabs(p.second) + c.width +
                                             std::fabs(c.centre.first) + std::fabs(c.centre.second));
            EXPECT_NEAR(back.first, p.first, tolerance);
            EXPECT_NEAR(back.second, p.second, tolerance);
        }
    }
}

TEST(ViewTransform, CanvasWithoutAreaGivesNoInfinity) {
    // Zero width, zero height, and a single point.
    const Canvas_rect flat[] = {{0.0, 0.0, 0.0, 600.0}, {0.0, 0.0, 800.0, 0.0}, {5.0, 5.0, 5.0, 5.0}};
    for (const Canvas_rect& canvas : flat) {
        const View_transform t = view_transform(view_at({1.0, 2.0}, 50.0), canvas);
        EXPECT_TRUE(finite(t.to_canvas({3.0, 4.0})));
        EXPECT_TRUE(finite(t.to_layout({3.0, 4.0})));
    }
    const View_transform zero_width = view_transform(view_at({1.0, 2.0}, 0.0), {0.0, 0.0, 800.0, 600.0});
    EXPECT_TRUE(finite(zero_width.to_canvas({3.0, 4.0})));
    EXPECT_TRUE(finite(zero_width.to_layout({3.0, 4.0})));
}

TEST(ViewFit, DecidingAxisWithMargin) {
    const Canvas_rect canvas{0.0, 0.0, 800.0, 600.0};
    const struct {
        const char* name;
        std::array<std::vector<double>, 2> positions;
        Point centre;
        double width;
    } cases[] = {
        {"wide data: the width decides", {{{0.0, 100.0, 40.0}, {0.0, 10.0, 5.0}}}, {50.0, 5.0}, 105.0},
        {"tall data: the height decides",
         {{{0.0, 10.0}, {0.0, 100.0}}},
         {5.0, 50.0},
         100.0 * 800.0 / 600.0 * 1.05},
        {"one x: the height decides", {{{3.0, 3.0}, {0.0, 60.0}}}, {3.0, 30.0}, 60.0 * 800.0 / 600.0 * 1.05},
        {"one y: the width decides", {{{0.0, 40.0}, {2.0, 2.0}}}, {20.0, 2.0}, 42.0},
        {"no nodes: the start view", {{{}, {}}}, {0.0, 0.0}, minimum_view_width},
        {"one node", {{{5.0}, {7.0}}}, {5.0, 7.0}, minimum_view_width},
        {"all nodes at one point", {{{5.0, 5.0, 5.0}, {7.0, 7.0, 7.0}}}, {5.0, 7.0}, minimum_view_width},
        {"positions that are no number are left out",
         {{{1.0, NAN, 3.0}, {1.0, 2.0, INFINITY}}},
         {1.0, 1.0},
         minimum_view_width},
    };
    for (const auto& c : cases) {
        // Starting from an unusual view shows that fit_view writes both the centre and the width.
        View_state view = view_at({-9.0, -9.0}, 123.0);
        // In the last case only (1, 1) has two finite coordinates, so it is fitted as a single
        // node with the minimum width.
        EXPECT_TRUE(fit_view(view, c.positions, canvas)) << c.name;
        EXPECT_DOUBLE_EQ(view.view_centre.first, c.centre.first) << c.name;
        EXPECT_DOUBLE_EQ(view.view_centre.second, c.centre.second) << c.name;
        EXPECT_DOUBLE_EQ(view.view_width, c.width) << c.name;
    }
}

TEST(ViewFit, CanvasWithoutAreaKeepsTheView) {
    const std::array<std::vector<double>, 2> positions{{{0.0, 10.0}, {0.0, 10.0}}};
    // A NaN canvas width counts as no area as well.
    for (const Canvas_rect& canvas : {Canvas_rect{0.0, 0.0, 0.0, 600.0}, Canvas_rect{0.0, 0.0, 800.0, 0.0},
                                      Canvas_rect{0.0, 0.0, NAN, 600.0}}) {
        View_state view = view_at({-9.0, 4.0}, 123.0);
        EXPECT_FALSE(fit_view(view, positions, canvas));
        EXPECT_EQ(view.view_centre, Point(-9.0, 4.0));
        EXPECT_EQ(view.view_width, 123.0);
    }
}
