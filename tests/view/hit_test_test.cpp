/*
 * Checks the mouse hit test: the geometry primitives point_in_triangle and point_near_segment,
 * then find_element_at, which turns a mouse pixel, a view and a canvas into the index of the node
 * or compartment outline under the mouse. The hit helper calls find_element_at over a fixed 800 x
 * 600 canvas at one layout unit per pixel. It also checks that the returned flag agrees with
 * whether the index was written. Nodes win over outlines, a lower node index wins over a higher
 * one, and outlines answer with the negative numbers listed in the outline case.
 */
#include "view/hit_test.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using Positions = std::array<std::vector<double>, 2>;
using Outlines = std::map<std::string, std::vector<Point>>;

const Canvas_rect canvas{0.0, 0.0, 800.0, 600.0};

// One layout unit per pixel: layout (x, y) shows at pixel (x, 600 - y).
View_state pixel_view(Point mouse) {
    View_state view;
    // A centre of (400, 300) and a width of 800 over the 800-pixel canvas put the centre layout
    // point on the centre pixel with no scaling.
    view.view_centre = {400.0, 300.0};
    view.view_width = 800.0;
    view.mouse = mouse;
    return view;
}

// -1 when nothing is hit; the argument is preset to check it is left alone.
int hit(Point mouse, const Positions& positions, const Outlines& outlines = {}) {
    int element = -1;
    const bool found = find_element_at(pixel_view(mouse), canvas, positions, outlines, element);
    // Because element starts at -1, this catches both a true result that writes nothing and a
    // false result that writes an index.
    EXPECT_EQ(found, element != -1);
    return element;
}

} // namespace

// With corners (0,0), (4,0) and (0,4), the corners themselves count as outside, and so do edge
// points such as (2,0), or (2,2) on x + y = 4.
TEST(PointInTriangle, StrictInsideOnly) {
    const Point a{0.0, 0.0};
    const Point b{4.0, 0.0};
    const Point c{0.0, 4.0};
    const struct {
        Point p;
        bool inside;
    } cases[] = {
        {{1.0, 1.0}, true},  {{0.1, 3.8}, true},  {{2.0, 0.0}, false}, {{0.0, 2.0}, false},
        {{2.0, 2.0}, false}, {{0.0, 0.0}, false}, {{3.0, 3.0}, false}, {{-1.0, 1.0}, false},
    };
    for (const auto& c_ : cases) {
        EXPECT_EQ(point_in_triangle(c_.p, a, b, c), c_.inside) << c_.p.first << "," << c_.p.second;
        // The orientation of the corners does not matter.
        EXPECT_EQ(point_in_triangle(c_.p, a, c, b), c_.inside) << c_.p.first << "," << c_.p.second;
    }
}

// Collinear or coinciding corners enclose no area, so no point is strictly inside.
TEST(PointInTriangle, DegenerateTrianglesContainNothing) {
    EXPECT_FALSE(point_in_triangle({1.0, 1.0}, {0.0, 0.0}, {1.0, 1.0}, {2.0, 2.0}));
    EXPECT_FALSE(point_in_triangle({1.0, 1.0}, {1.0, 1.0}, {1.0, 1.0}, {1.0, 1.0}));
    EXPECT_FALSE(point_in_triangle({0.5, 0.0}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}));
}

// A width of 4 gives 2 on each side: y = 1.9 is in and y = 2.0 is out. In the slanted case, (3,
// 3.5) lies about 0.35 from y = x, inside the half-width of 1, while (3, 5) lies about 1.41 away.
TEST(PointNearSegment, BandOfTheGivenWidth) {
    const Point a{0.0, 0.0};
    const Point b{10.0, 0.0};
    EXPECT_TRUE(point_near_segment({5.0, 1.9}, a, b, 4.0));
    EXPECT_TRUE(point_near_segment({0.5, -1.9}, a, b, 4.0));
    EXPECT_FALSE(point_near_segment({5.0, 2.0}, a, b, 4.0)) << "the band edge is outside";
    EXPECT_FALSE(point_near_segment({5.0, 2.1}, a, b, 4.0));
    EXPECT_FALSE(point_near_segment({10.5, 0.3}, a, b, 4.0)) << "past the end";
    EXPECT_FALSE(point_near_segment({-0.5, 0.3}, a, b, 4.0)) << "before the start";
    EXPECT_FALSE(point_near_segment({0.0, 0.0}, a, a, 4.0)) << "a segment of length 0";
    EXPECT_TRUE(point_near_segment({3.0, 3.5}, {0.0, 0.0}, {6.0, 6.0}, 2.0)) << "slanted";
    EXPECT_FALSE(point_near_segment({3.0, 5.0}, {0.0, 0.0}, {6.0, 6.0}, 2.0));
}

TEST(FindElementAt, StrictNodeRadius) {
    const Positions one{{{100.0}, {500.0}}}; // pixel (100, 100)
    EXPECT_EQ(hit({100.0, 100.0}, one), 0);
    EXPECT_EQ(hit({103.9, 100.0}, one), 0);
    EXPECT_EQ(hit({104.0, 100.0}, one), -1) << "exactly at the radius";
    EXPECT_EQ(hit({100.0, 96.0}, one), -1) << "exactly at the radius, above";
    EXPECT_EQ(hit({100.0, 96.1}, one), 0);
}

// The nodes sit at pixels (100,100) and (102,100). At x 101.5 both are within 4 and index 0 wins;
// at x 105 only node 1, 3 away, is in reach.
TEST(FindElementAt, LowerIndexWins) {
    // Reaction 0 and species 1 overlap; the mouse is nearer to the species.
    const Positions two{{{100.0, 102.0}, {500.0, 500.0}}};
    EXPECT_EQ(hit({101.5, 100.0}, two), 0);
    EXPECT_EQ(hit({105.0, 100.0}, two), 1);
}

// Node 0 is 3 pixels from the mouse yet misses, because its centre is off the canvas. Node 1 sits
// on the bottom edge and also misses.
TEST(FindElementAt, NodeCentreOutsideTheCanvasCannotBeHit) {
    const Positions edge{{{-2.0, 100.0, 799.0}, {500.0, 600.0, 500.0}}}; // pixels (-2,100) (100,0) (799,100)
    EXPECT_EQ(hit({1.0, 100.0}, edge), -1);
    EXPECT_EQ(hit({100.0, 1.0}, edge), -1);
    EXPECT_EQ(hit({798.0, 100.0}, edge), 2);
}

// At x 0.5 the mouse hits, but at x 0, on the canvas edge, it misses even though the node is only
// 1 away.
TEST(FindElementAt, MouseMustBeStrictlyInsideTheCanvas) {
    const Positions one{{{1.0}, {300.0}}}; // pixel (1, 300)
    EXPECT_EQ(hit({0.5, 300.0}, one), 0);
    EXPECT_EQ(hit({0.0, 300.0}, one), -1);
    EXPECT_EQ(hit({-100.0, -100.0}, one), -1);
    int element = 7;
    EXPECT_FALSE(
        find_element_at(pixel_view({1.0, 300.0}), Canvas_rect{0.0, 0.0, 0.0, 0.0}, one, {}, element));
    EXPECT_EQ(element, 7);
}

TEST(FindElementAt, OutlinesAsBands) {
    // Layout points; pixel y = 600 - layout y. Keys in order: a (-2), b (-3), c (-4), d (-5).
    const Outlines outlines{
        {"a", {}},
        {"b", {{100.0, 500.0}, {200.0, 500.0}, {200.0, 400.0}}}, // pixels (100,100) (200,100) (200,200)
        {"c", {{300.0, 300.0}, {400.0, 300.0}}},                 // pixels (300,300) (400,300)
        {"d", {{600.0, 100.0}}},                                 // pixel (600,500)
    };
    const Positions none{{{}, {}}};
    const struct {
        Point mouse;
        int element;
        const char* what;
    } cases[] = {
        {{150.0, 101.0}, -3, "along the first segment"},
        {{201.9, 150.0}, -3, "along the second segment"},
        {{140.0, 141.0}, -3, "along the closing segment"},
        {{150.0, 102.0}, -1, "on the band edge"},
        {{160.0, 130.0}, -1, "inside the hull, off the band"},
        {{300.0, 303.9}, -4, "two points: near the first"},
        {{401.0, 301.0}, -4, "two points: near the second"},
        {{350.0, 300.0}, -1, "two points: not along the line between"},
        {{603.0, 500.0}, -5, "one point"},
        {{604.0, 500.0}, -1, "one point: at the width"},
    };
    // Outlines of three or more points are closed paths tested as bands of half-width 2, so (140,
    // 141), about 0.71 from the closing segment on y = x, counts. Outlines of one or two points
    // are tested as discs of radius 4 around each point, so (350, 300) between them misses.
    for (const auto& c : cases) {
        EXPECT_EQ(hit(c.mouse, none, outlines), c.element) << c.what;
    }
}

TEST(FindElementAt, NodesBeforeOutlines) {
    const Outlines outlines{{"b", {{100.0, 500.0}, {200.0, 500.0}, {200.0, 400.0}}}};
    const Positions on_the_outline{{{150.0}, {500.0}}};
    // The node at pixel (150, 100) lies on b's first segment, and the mouse is within reach of
    // both; the node is what is returned.
    EXPECT_EQ(hit({150.0, 100.5}, on_the_outline, outlines), 0);
}
