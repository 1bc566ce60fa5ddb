/*
 * Maps layout coordinates (y upwards) to canvas pixels (y downwards) with one scale on both axes,
 * and back. view_transform builds the map from a View_state's centre and width and the canvas
 * rectangle. fit_view writes a centre and width back into the View_state for the next
 * view_transform call.
 */
#include "view/view_transform.h"

#include <algorithm>
#include <cmath>

bool Canvas_rect::has_area() const {
    // Written so that NaN corners fail too.
    return width() > 0.0 && height() > 0.0 && std::isfinite(width()) && std::isfinite(height());
}

Point View_transform::to_canvas(const Point& layout) const {
    // Flips y: a layout point at bottom lands on y2, the canvas's lower edge.
    return {x1 + (layout.first - left) * scale, y2 - (layout.second - bottom) * scale};
}

Point View_transform::to_layout(const Point& canvas) const {
    // Written negated so that a NaN scale takes this branch too.
    if (!(scale > 0.0)) {
        return {left, bottom};
    }
    return {left + (canvas.first - x1) / scale, bottom + (y2 - canvas.second) / scale};
}

View_transform view_transform(const Point& view_centre, double view_width, const Canvas_rect& canvas) {
    View_transform t;
    t.x1 = canvas.x1;
    t.y2 = canvas.y2;
    t.left = view_centre.first - view_width / 2.0;
    // Without area the scale stays 0 and bottom is the centre's y.
    t.bottom = view_centre.second;
    if (canvas.has_area() && view_width > 0.0) {
        t.scale = canvas.width() / view_width;
        // Example: centre (0,0), width 10, canvas 200 by 100 gives scale 20 and bottom -2.5, so 5
        // layout units fit the height.
        t.bottom = view_centre.second - view_width / 2.0 * canvas.height() / canvas.width();
    }
    return t;
}

View_transform view_transform(const View_state& view, const Canvas_rect& canvas) {
    return view_transform(view.view_centre, view.view_width, canvas);
}

bool fit_view(View_state& view, const std::array<std::vector<double>, 2>& positions,
              const Canvas_rect& canvas) {
    if (!canvas.has_area()) {
        return false;
    }
    const std::size_t n = std::min(positions[0].size(), positions[1].size());
    bool any = false;
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = positions[0][i];
        const double y = positions[1][i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            continue;
        }
        // The first finite point seeds the bounds, so the 0.0 starting values never count as a
        // position.
        if (!any) {
            min_x = max_x = x;
            min_y = max_y = y;
            any = true;
            continue;
        }
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
    if (!any) {
        view.view_centre = {0.0, 0.0};
        view.view_width = minimum_view_width;
        return true;
    }
    view.view_centre = {(min_x + max_x) / 2.0, (min_y + max_y) / 2.0};
    const double data_width = max_x - min_x;
    const double data_height = max_y - min_y;
    // Compared as canvas h * data w > data h * canvas w, the aspects without their divisions,
    // so a range of 0 on either axis needs no special case.
    const bool width_decides = canvas.height() * data_width > data_height * canvas.width();
    // Example: data 10 by 10 on a 200 by 100 canvas: 100*10 > 10*200 is false, so height decides
    // and width is 20, then 21 after the margin.
    double width = width_decides ? data_width : data_height * canvas.width() / canvas.height();
    width *= 1.05;
    // Overflowing ranges (positions near the largest double) fall back to the minimum too.
    view.view_width = std::isfinite(width) && width > minimum_view_width ? width : minimum_view_width;
    return true;
}
