#pragma once

#include "view/view_state.h"

#include <array>
#include <vector>

// The one map from layout units (y upwards) to canvas pixels (y downwards); the same scale on both axes.
struct View_transform {
    double x1 = 0.0;
    double y2 = 0.0;
    double scale = 0.0;  // pixels per layout unit
    double left = 0.0;   // layout x at the canvas's left edge
    double bottom = 0.0; // layout y at the canvas's bottom edge

    Point to_canvas(const Point& layout) const;
    // The inverse of to_canvas; the left-bottom corner when the scale is 0.
    Point to_layout(const Point& canvas) const;
};

// A canvas without area gives scale 0 and no division by its width.
View_transform view_transform(const Point& view_centre, double view_width, const Canvas_rect& canvas);
View_transform view_transform(const View_state& view, const Canvas_rect& canvas);

// Smallest view width a fit gives, so one node or nodes all at one place still get a usable view.
constexpr double minimum_view_width = 1.0;

// Centres the view on the positions and sizes it by the deciding axis with a 2.5 % margin per side.
// No positions give the start view. Coordinates that are not finite are left out. Returns false and
// leaves the view alone when the canvas has no area.
bool fit_view(View_state& view, const std::array<std::vector<double>, 2>& positions,
              const Canvas_rect& canvas);
