#include "gui/widget_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(WidgetGeometry, VisibleRatioOfEmptyContentIsOne) {
    EXPECT_EQ(visible_ratio(300.0, 0.0), 1.0);
    EXPECT_EQ(visible_ratio(0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(visible_ratio(150.0, 600.0), 0.25);
    EXPECT_FALSE(std::isnan(visible_ratio(-5.0, 0.0)));
}

TEST(WidgetGeometry, ClipIntersection) {
    Clip found{0, 40, 500, 300};
    Clip wanted{100, 20, 200, 30};
    Clip both = intersect_clip(found, wanted);
    EXPECT_EQ(both.x, 100);
    EXPECT_EQ(both.y, 40);
    EXPECT_EQ(both.w, 200);
    EXPECT_EQ(both.h, 10);
    Clip apart = intersect_clip(found, Clip{600, 0, 10, 10});
    EXPECT_EQ(apart.w, 0);
}

TEST(WidgetGeometry, DropDownPlacement) {
    // Room enough: only the left edge moves.
    Rect r = place_drop_down(Rect{10, 50, 210, 350}, 40, 1000, 32);
    EXPECT_DOUBLE_EQ(r.x1, 40);
    EXPECT_DOUBLE_EQ(r.x2, 240);
    EXPECT_DOUBLE_EQ(r.y1, 50);
    EXPECT_DOUBLE_EQ(r.y2, 350);
    // Near the right edge: shifted left by the overflow.
    Rect near = place_drop_down(Rect{0, 50, 200, 350}, 900, 1000, 32);
    EXPECT_DOUBLE_EQ(near.x2, 1000 - 1.61 * 32);
    EXPECT_DOUBLE_EQ(near.x2 - near.x1, 200);
    // Below the bottom: ends one row above it, but keeps at least one row.
    Rect low = shorten_drop_down(Rect{0, 500, 200, 900}, 700, 30);
    EXPECT_DOUBLE_EQ(low.y2, 670);
    Rect tight = shorten_drop_down(Rect{0, 690, 200, 900}, 700, 30);
    EXPECT_DOUBLE_EQ(tight.y2, 720);
    Rect fits = shorten_drop_down(Rect{0, 100, 200, 300}, 700, 30);
    EXPECT_DOUBLE_EQ(fits.y2, 300);
}
