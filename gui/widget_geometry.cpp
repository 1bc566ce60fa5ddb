/*
 * Plain rectangle arithmetic for the text widgets: visible share, clip overlap and drop-down
 * placement against the display's edges.
 */
#include "gui/widget_geometry.h"

#include <algorithm>

double visible_ratio(double visible_height, double body_height) {
    if (body_height == 0.0)
        return 1.0;
    return visible_height / body_height;
}

Clip intersect_clip(const Clip& a, const Clip& b) {
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.x + a.w, b.x + b.w);
    int bottom = std::min(a.y + a.h, b.y + b.h);
    // Example: {0,0,10,10} and {5,5,10,10} give {5,5,5,5}; boxes that miss get negative spans,
    // clamped to 0.
    Clip out{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    return out;
}

Rect place_drop_down(const Rect& list, double left, double display_width, double scroll_width) {
    double width = list.x2 - list.x1;
    Rect out{left, list.y1, left + width, list.y2};
    // Example: a list 200 wide at left 600 on a display 800 wide with scroll_width 32 overflows by
    // 51.52 and moves to 548.48.
    double overflow = out.x2 - display_width + 1.61 * scroll_width;
    if (overflow > 0.0) {
        out.x1 -= overflow;
        out.x2 -= overflow;
    }
    return out;
}

Rect shorten_drop_down(const Rect& list, double display_height, double row_height) {
    Rect out = list;
    if (out.y2 > display_height)
        out.y2 = std::max(display_height - row_height, out.y1 + row_height);
    return out;
}
