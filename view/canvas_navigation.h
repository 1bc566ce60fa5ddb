#pragma once

#include "view/view_state.h"

// The view's side of the canvas actions. Each returns true when the network must be drawn again.
// The selection, the information pane and the cache bitmaps are the caller's.

// Zooms by zoom_base ^ wheel about the mouse, so the layout point under it stays; a positive wheel
// zooms in. The wheel is always consumed; the view stays when the canvas has no area or the new
// width would not be a positive number.
bool zoom_at_mouse(View_state& view, const Canvas_rect& canvas);

// Left press: a pan starts from the current centre.
void start_pan(View_state& view);
// Left drag: the picture follows the mouse from the canvas's press point; nothing without a pan.
bool drag_pan(View_state& view, const Canvas_rect& canvas, const Point& press);
// Left release.
void end_pan(View_state& view);

// The split bar moved sideways: the view width follows the canvas width so the scale stays. The old
// cache was as wide as the canvas was; a missing or zero-wide cache (or canvas) leaves the width.
void keep_scale_on_canvas_resize(View_state& view, double canvas_width, double cache_width);

// Sizes of the two canvas caches, truncated to whole pixels.
struct Cache_sizes {
    int width = 0;
    int height = 0;
    int low_width = 0;
    int low_height = 0;
};
Cache_sizes cache_sizes(const View_state& view, const Canvas_rect& canvas);

// The view part of one canvas action (a `Canvas_code` of gui/area.h): zoom, pan, the width rescale of
// resize_vertical_moved and the resize arrows.
// `cache_width` is the width of the cache made for the canvas before this action. Other codes do
// nothing here. Returns true when the network must be drawn again (always after a split bar moved).
bool apply_view_action(View_state& view, int code, const Canvas_rect& canvas, const Point& press,
                       double cache_width);
