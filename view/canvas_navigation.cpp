/*
 * Turns canvas actions into changes of View_state: wheel zoom about the mouse, panning by drag,
 * keeping the scale when the canvas width changes, and the resize arrow shown. Zoom and pan share
 * one scale, canvas pixels per layout unit, canvas.width() / view_width. A pan needs start_pan at
 * the press, because drag_pan places the centre relative to the pan_origin saved there; drag_pan
 * does nothing once end_pan has cleared panning.
 */
#include "view/canvas_navigation.h"

#include "gui/area.h"
#include "view/view_transform.h"

#include <cmath>

bool zoom_at_mouse(View_state& view, const Canvas_rect& canvas) {
    // The wheel is cleared before any check, so a refused zoom does not carry its wheel into the
    // next action.
    const double f = std::pow(view.zoom_base, view.wheel);
    view.wheel = 0.0;
    const double width = view.view_width * f;
    if (!canvas.has_area() || !(view.view_width > 0.0) || !std::isnormal(width) || width < 0.0) {
        return false;
    }
    const double scale = canvas.width() / view.view_width;
    // Worked case: an 800 px canvas with view_width 400 gives scale 2. A mouse 100 px right of
    // centre is 50 units away, and f = 0.5 moves the centre 25 units toward it, so at the new
    // scale 4 that layout point stays under the mouse.
    const double shift_x = (view.mouse.first - (canvas.x1 + canvas.x2) / 2.0) / scale * (1.0 - f);
    const double shift_y = (view.mouse.second - (canvas.y1 + canvas.y2) / 2.0) / scale * (1.0 - f);
    if (!std::isfinite(shift_x) || !std::isfinite(shift_y)) {
        return false;
    }
    view.view_centre.first += shift_x;
    view.view_centre.second -= shift_y;
    view.view_width = width;
    return true;
}

void start_pan(View_state& view) {
    view.pan_origin = view.view_centre;
    view.panning = true;
}

bool drag_pan(View_state& view, const Canvas_rect& canvas, const Point& press) {
    if (!view.panning || !canvas.has_area() || !(view.view_width > 0.0)) {
        return false;
    }
    const double scale = canvas.width() / view.view_width;
    // The centre comes from the saved origin plus the whole offset since the press, not from
    // per-event steps; y takes the opposite sign because canvas y and layout y run opposite ways.
    view.view_centre.first = view.pan_origin.first - (view.mouse.first - press.first) / scale;
    view.view_centre.second = view.pan_origin.second + (view.mouse.second - press.second) / scale;
    return true;
}

void end_pan(View_state& view) {
    view.panning = false;
}

void keep_scale_on_canvas_resize(View_state& view, double canvas_width, double cache_width) {
    if (!(canvas_width > 0.0) || !(cache_width > 0.0) || !std::isfinite(canvas_width)) {
        return;
    }
    // A canvas grown from 800 to 1000 px with an 800-wide cache multiplies view_width by 1.25, so
    // the scale stays the same.
    view.view_width *= canvas_width / cache_width;
}

Cache_sizes cache_sizes(const View_state& view, const Canvas_rect& canvas) {
    Cache_sizes sizes;
    if (!canvas.has_area()) {
        return sizes;
    }
    sizes.width = static_cast<int>(canvas.width());
    sizes.height = static_cast<int>(canvas.height());
    sizes.low_width = static_cast<int>(canvas.width() * view.low_res_scale);
    sizes.low_height = static_cast<int>(canvas.height() * view.low_res_scale);
    return sizes;
}

bool apply_view_action(View_state& view, int code, const Canvas_rect& canvas, const Point& press,
                       double cache_width) {
    switch (code) {
    case canvas_wheel:
        return zoom_at_mouse(view, canvas);
    case canvas_left_press:
        start_pan(view);
        return false;
    case canvas_left_drag:
        return drag_pan(view, canvas, press);
    case canvas_left_release:
        end_pan(view);
        return false;
    case resize_vertical_moved:
        keep_scale_on_canvas_resize(view, canvas.width(), cache_width);
        view.resize_indicator = 1;
        return true;
    case resize_horizontal_moved:
        view.resize_indicator = 2;
        return true;
    case resize_vertical_over:
        view.resize_indicator = 1;
        return false;
    case resize_horizontal_over:
        view.resize_indicator = 2;
        return false;
    default:
        return false;
    }
}
