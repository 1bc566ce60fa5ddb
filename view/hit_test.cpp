/*
 * Finds what lies under the mouse on the canvas. find_element_at takes the lowest element index
 * whose transformed position lies within node_radius, then tests outlines in key order through
 * on_outline. Outline bands come from point_near_segment, a rectangle split into two triangles
 * checked by point_in_triangle; every test is strict.
 */
#include "view/hit_test.h"

#include "view/view_transform.h"

#include <algorithm>
#include <cmath>

namespace {

bool strictly_inside(const Canvas_rect& canvas, const Point& p) {
    return canvas.x1 < p.first && p.first < canvas.x2 && canvas.y1 < p.second && p.second < canvas.y2;
}

bool closer_than(const Point& a, const Point& b, double distance) {
    const double dx = a.first - b.first;
    const double dy = a.second - b.second;
    return std::sqrt(dx * dx + dy * dy) < distance;
}

bool on_outline(const Point& mouse, const std::vector<Point>& points, const View_transform& t, double width) {
    const std::size_t n = points.size();
    if (n == 0) {
        return false;
    }
    std::vector<Point> on_canvas;
    on_canvas.reserve(n);
    for (const Point& point : points) {
        on_canvas.push_back(t.to_canvas(point));
    }
    if (n < 3) {
        // Two points are drawn as two rings, so only their surroundings count, not the line between.
        return std::any_of(on_canvas.begin(), on_canvas.end(),
                           [&](const Point& point) { return closer_than(mouse, point, width); });
    }
    // Three or more points form a closed polygon: each consecutive edge, then the edge from the
    // last point back to the first. A short outline's ring radius is the full width, while a band
    // reaches width/2 each side.
    for (std::size_t i = 1; i < n; ++i) {
        if (point_near_segment(mouse, on_canvas[i - 1], on_canvas[i], width)) {
            return true;
        }
    }
    return point_near_segment(mouse, on_canvas[0], on_canvas[n - 1], width);
}

} // namespace

bool point_near_segment(const Point& p, const Point& a, const Point& b, double width) {
    const double dx = b.first - a.first;
    const double dy = b.second - a.second;
    const double length = std::sqrt(dx * dx + dy * dy);
    // The negated test also rejects a NaN length.
    if (!(length > 0.0)) {
        return false;
    }
    // k scales the perpendicular (-dy, dx) to length width/2. Example: a = (0,0), b = (10,0),
    // width 4 give k = 0.2 and corners (0,±2) and (10,±2).
    const double k = width / 2.0 / length;
    const Point n{-dy * k, dx * k};
    const Point a_plus{a.first + n.first, a.second + n.second};
    const Point a_minus{a.first - n.first, a.second - n.second};
    const Point b_plus{b.first + n.first, b.second + n.second};
    const Point b_minus{b.first - n.first, b.second - n.second};
    return point_in_triangle(p, a_plus, a_minus, b_plus) || point_in_triangle(p, a_minus, b_plus, b_minus);
}

bool point_in_triangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    // area2 is twice the signed area; dividing s and t by it makes the barycentric test hold for
    // either winding, and a zero or non-finite area means no usable triangle.
    const double area2 = (c.first - b.first) * a.second - b.second * c.first +
                         (b.second - c.second) * a.first + c.second * b.first;
    if (area2 == 0.0 || !std::isfinite(area2)) {
        return false;
    }
    const double s = (a.second * c.first - a.first * c.second + (c.second - a.second) * p.first +
                      (a.first - c.first) * p.second) /
                     area2;
    const double t = (a.first * b.second - a.second * b.first + (a.second - b.second) * p.first +
                      (b.first - a.first) * p.second) /
                     area2;
    return s > 0.0 && t > 0.0 && 1.0 - s - t > 0.0;
}

bool find_element_at(const View_state& view, const Canvas_rect& canvas,
                     const std::array<std::vector<double>, 2>& positions,
                     const std::map<std::string, std::vector<Point>>& outlines, int& element) {
    const Point& mouse = view.mouse;
    if (!canvas.has_area() || !strictly_inside(canvas, mouse)) {
        return false;
    }
    const View_transform t = view_transform(view, canvas);
    const std::size_t n = std::min(positions[0].size(), positions[1].size());
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = t.to_canvas({positions[0][i], positions[1][i]});
        // Node centres outside the canvas are skipped even if their disc reaches into it.
        if (strictly_inside(canvas, p) && closer_than(mouse, p, view.node_radius)) {
            element = static_cast<int>(i);
            return true;
        }
    }
    int k = 0;
    for (const auto& entry : outlines) {
        if (on_outline(mouse, entry.second, t, view.outline_width)) {
            // Outlines map to -2, -3 and so on, never to an element index; the third outline in
            // key order gives -4.
            element = -2 - k;
            return true;
        }
        ++k;
    }
    return false;
}
