/*
 * Handles the canvas-side actions of Vistrel. canvas_rect takes the layout's canvas rectangle, or
 * the window's when there is no layout. find_element_at hit-tests that rectangle.
 * apply_canvas_action dispatches an action code: a right press selects, a hover shows info, tab is
 * passed on, a resize rebuilds the caches, and any other code goes to the view; every branch
 * returns 0.
 */
#include "app/main_layout.h"
#include "app/vistrel.h"
#include "gui/area.h"
#include "view/canvas_navigation.h"
#include "view/hit_test.h"

Canvas_rect Vistrel::canvas_rect() const {
    if (layout == nullptr) {
        return window.canvas;
    }
    Canvas_rect rect;
    layout->canvas_rect(rect.x1, rect.y1, rect.x2, rect.y2);
    return rect;
}

namespace {

// Where the last press on the canvas was, in display pixels.
Point canvas_press(const Vistrel& v) {
    if (v.layout == nullptr || v.layout->canvas == nullptr) {
        // With no layout or canvas, the press counts as the origin.
        return {0.0, 0.0};
    }
    return {v.layout->canvas->press_x, v.layout->canvas->press_y};
}

} // namespace

bool Vistrel::find_element_at(int& element) {
    // The :: prefix calls the free function instead of recursing into this member.
    return ::find_element_at(view, canvas_rect(), network.positions, network.outlines, element);
}

int Vistrel::apply_canvas_action(int code) {
    const Canvas_rect canvas = canvas_rect();
    switch (code) {
    case canvas_right_press: {
        int element = -1;
        if (find_element_at(element)) {
            selection.selected = element;
            show_element_info(element, true);
        } else {
            // Only the selection is cleared.
            selection.selected = -1; // the pane keeps what it shows
        }
        return 0;
    }
    case canvas_hover: {
        int element = -1;
        // A selection pins the info pane, so hovering shows info only when nothing is selected.
        if (find_element_at(element) && selection.selected == -1) {
            show_element_info(element, true);
        }
        // While neighbour_rodov_ureruz traces the selected reaction, hovering a traced source
        // shows that source and anywhere else shows the selection again.
        if (selection.neighbour_view == neighbour_rodov_ureruz && selection.selected != -1 &&
            selection.selected == selection.traced_reaction) {
            show_element_info(selection.traced_sources.count(element) != 0 ? element : selection.selected,
                              true);
        }
        return 0;
    }
    case canvas_tab:
        on_tab_over_canvas();
        return 0;
    case resize_vertical_moved:
    case resize_horizontal_moved: {
        // The old cache is as wide as the canvas was; a missing one leaves the view width alone.
        const double cache_width =
            bitmaps.network_bitmap != nullptr ? al_get_bitmap_width(bitmaps.network_bitmap) : 0.0;
        apply_view_action(view, code, canvas, canvas_press(*this), cache_width);
        redraw = true;
        // The caches are rebuilt for the new canvas size after the view has been adjusted.
        remake_canvas_caches(window, bitmaps, view.low_res_scale, canvas, "failed to recreate canvas!\n");
        return 0;
    }
    default:
        // Redraw happens only when the view action reports a change.
        if (apply_view_action(view, code, canvas, canvas_press(*this), 0.0)) {
            redraw = true;
        }
        return 0;
    }
}
