/*
 * Sizes the hover label and finds and names the compartments under the mouse:
 * compartments_under_mouse transforms each outline to canvas coordinates on every call and tests
 * it with outline_contains, and tooltip_text joins the resulting ids into one line.
 */
#include "view/hover_label.h"

#include "model/fba_model.h"
#include "view/hit_test.h"

#include <algorithm>
#include <cmath>

Label_size label_size(double text_width, double font_size) {
    // Example: text width 80 at font size 16 gives a 96 by 24 label; the casts truncate toward
    // zero.
    return Label_size{static_cast<int>(text_width + font_size), static_cast<int>(font_size * 1.5)};
}

Label_size clipped_label_size(const Label_size& wanted, double canvas_width) {
    Label_size size = wanted;
    // A NaN or infinite canvas width allows only 1 pixel, and both sides stay at least 1. Example:
    // a wanted width of 3000 beside an 800.7 wide canvas becomes 800.
    const int widest = std::isfinite(canvas_width) ? static_cast<int>(std::max(1.0, canvas_width)) : 1;
    size.width = std::max(1, std::min(size.width, widest));
    size.height = std::max(1, size.height);
    return size;
}

namespace {

bool closer_than(const Point& a, const Point& b, double radius) {
    const double dx = a.first - b.first;
    const double dy = a.second - b.second;
    return std::sqrt(dx * dx + dy * dy) < radius;
}

} // namespace

bool outline_contains(const std::vector<Point>& p, const Point& mouse, double point_radius) {
    if (p.empty()) {
        return false;
    }
    if (p.size() <= 2) {
        return closer_than(mouse, p.front(), point_radius) || closer_than(mouse, p.back(), point_radius);
    }
    // The triangles fan out from p[0], which covers the outline's area when every vertex is
    // visible from p[0], as for a convex outline.
    for (std::size_t i = 2; i < p.size(); ++i) {
        if (point_in_triangle(mouse, p[0], p[i - 1], p[i])) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> compartments_under_mouse(const std::map<std::string, std::vector<Point>>& outlines,
                                                  const View_transform& transform, const Canvas_rect& canvas,
                                                  const Point& mouse, double point_radius) {
    std::vector<std::string> ids;
    if (!(canvas.x1 < mouse.first && mouse.first < canvas.x2 && canvas.y1 < mouse.second &&
          mouse.second < canvas.y2)) {
        return ids;
    }
    for (const auto& entry : outlines) {
        std::vector<Point> screen;
        for (const Point& p : entry.second) {
            screen.push_back(transform.to_canvas(p));
        }
        if (outline_contains(screen, mouse, point_radius)) {
            ids.push_back(entry.first);
        }
    }
    return ids;
}

std::string tooltip_text(const FBA_model& model, const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        auto found = model.compartments.find(id);
        const std::string name = found != model.compartments.end() ? found->second.name : std::string();
        text += (name.empty() ? id : name) + ", ";
    }
    // Drops the trailing ", ". Example: ids c and e, named "cytosol" and "", give "cytosol, e".
    if (text.size() >= 2) {
        text.erase(text.size() - 2);
    }
    return text;
}
