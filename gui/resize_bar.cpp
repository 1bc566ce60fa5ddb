/*
 * Keeps an invisible bar on the edge that several areas share and moves that edge when the bar is
 * dragged. fit checks that every listed edge lies on one axis at one coordinate, then stretches
 * the bar over the areas' combined extent along that edge, thickness wide across it. handle claims
 * the shared focus on a left press and turns later moves into drag_to calls, and drag_to passes
 * the mouse delta to shift. shift limits the move by each area's spare room and sets every listed
 * edge to the bar's new middle. The constructor calls fit once; fit must run again after the areas
 * are laid out anew.
 */
#include "gui/resize_bar.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

bool is_x_edge(int dim) {
    return dim == 0 || dim == 2;
}
bool is_y_edge(int dim) {
    return dim == 1 || dim == 3;
}

} // namespace

double get_prim(const Area& area, int index) {
    switch (index) {
    case 0:
        return area.x1;
    case 1:
        return area.y1;
    case 2:
        return area.x2;
    case 3:
        return area.y2;
    default:
        std::printf("\n\nError! Wrong index in get_prim (Resize_bar::Resize_bar)!\n\n");
        return -1.0;
    }
}

// When the lists differ in length or are empty, the constructor returns before fit, so the bar's
// rectangle is never set from the areas.
Resize_bar::Resize_bar(std::vector<Area*> areas, std::vector<int> dims)
    : areas(std::move(areas)), dims(std::move(dims)) {
    // An empty list has nothing to place the bar on: the same mistake as unequal lists.
    if (this->areas.size() != this->dims.size() || this->areas.empty()) {
        std::printf("\n\nERROR!!! In Resize_bar::Resize_bar the dims and areas sizes are not equal!! \n\n");
        return;
    }
    fit();
}

void Resize_bar::fit() {
    const auto fail = [] {
        std::printf("\n\nERROR!!! The dimensions of your Areas in Resize_bar::fit are not equal!!\n\n");
    };
    if (areas.size() != dims.size() || areas.empty()) {
        fail();
        return;
    }
    // Neighbouring entries must name edges on the same axis with exactly equal coordinates: dims
    // {2, 0} with A.x2 = 100 and B.x1 = 100 passes, while {2, 1} fails on the axis.
    for (size_t i = 1; i < areas.size(); ++i) {
        const int a = dims[i - 1], b = dims[i];
        const bool same_axis = (is_x_edge(a) && is_x_edge(b)) || (is_y_edge(a) && is_y_edge(b));
        if (!same_axis || get_prim(*areas[i - 1], a) != get_prim(*areas[i], b)) {
            fail();
            return;
        }
    }
    // With two or more areas the pair loop has already rejected any index outside 0 to 3, so this
    // check only matters for a single area.
    if (!is_x_edge(dims[0]) && !is_y_edge(dims[0])) {
        get_prim(*areas[0], dims[0]); // reports the wrong index
        return;
    }
    const double c = get_prim(*areas[0], dims[0]);
    // lo and hi run along the edge; a bar on x edges is vertical and spans y. Areas at y 0..100
    // and 20..300 give a bar from 0 to 300.
    double lo = areas[0]->x1, hi = areas[0]->x2;
    vertical = is_x_edge(dims[0]);
    if (vertical) {
        lo = areas[0]->y1;
        hi = areas[0]->y2;
    }
    for (const Area* a : areas) {
        lo = std::min(lo, vertical ? a->y1 : a->x1);
        hi = std::max(hi, vertical ? a->y2 : a->x2);
    }
    // The thickness is centred on the edge: c = 100 with thickness 8 gives x1 = 96 and x2 = 104.
    if (vertical) {
        x1 = c - thickness / 2.0;
        x2 = c + thickness / 2.0;
        y1 = lo;
        y2 = hi;
    } else {
        y1 = c - thickness / 2.0;
        y2 = c + thickness / 2.0;
        x1 = lo;
        x2 = hi;
    }
}

void Resize_bar::set_rect(double nx1, double ny1, double nx2, double ny2) {
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
}

// Away from the bar, events are ignored unless this bar holds the focus, so a drag keeps working
// after the pointer leaves the strip.
int Resize_bar::handle(ALLEGRO_DISPLAY*, int code, double x, double y, double, int* focus, int* press_kind,
                       int own_index, int) {
    const bool holding = *focus == own_index;
    if (!inside(x, y) && !holding)
        return 0;
    const int moved = vertical ? resize_vertical_moved : resize_horizontal_moved;
    const int over = vertical ? resize_vertical_over : resize_horizontal_over;
    if (code == input_left_down) {
        press_x = x;
        press_y = y;
        *focus = own_index;
        *press_kind = input_left_down;
        return over;
    }
    // A move counts only while this bar holds the focus from its own left press; the release
    // applies the last move and then gives up the focus.
    if ((code == input_mouse_moved || code == input_left_up) && holding && *press_kind == input_left_down) {
        drag_to(x, y);
        if (code == input_left_up) {
            *focus = -1;
            *press_kind = 0;
        }
        return moved;
    }
    return over;
}

void Resize_bar::drag_to(double x, double y) {
    shift(vertical ? x - press_x : y - press_y);
    // Also after a limited drag, so the bar follows again as soon as the mouse turns.
    press_x = x;
    press_y = y;
}

// Unequal lists leave everything in place and report a shift of 0.
double Resize_bar::shift(double d) {
    if (areas.size() != dims.size())
        return 0.0;
    // An area whose far edge (x2 or y2) lies on the bar sits before it and shrinks when d is
    // negative, so d can't fall below -slack. An area whose near edge lies on the bar shrinks when
    // d is positive, so d can't exceed its slack. A left area 100 wide that needs 60 turns d = -50
    // into -40.
    const int before = vertical ? 2 : 3, after = vertical ? 0 : 1;
    for (size_t i = 0; i < areas.size(); ++i) {
        Area& a = *areas[i];
        const double slack = vertical ? (a.x2 - a.x1) - a.needed_width() : (a.y2 - a.y1) - a.needed_height();
        if (dims[i] == before)
            d = std::max(d, -slack);
        else if (dims[i] == after)
            d = std::min(d, slack);
    }
    double m;
    if (vertical) {
        x1 += d;
        x2 += d;
        m = (x1 + x2) / 2.0;
    } else {
        y1 += d;
        y2 += d;
        m = (y1 + y2) / 2.0;
    }
    // Every listed edge is set to the bar's middle through set_rect, so each area can lay itself
    // out again. Edges on the other axis are never moved.
    for (size_t i = 0; i < areas.size(); ++i) {
        Area& a = *areas[i];
        if (dims[i] == before)
            vertical ? a.set_rect(a.x1, a.y1, m, a.y2) : a.set_rect(a.x1, a.y1, a.x2, m);
        else if (dims[i] == after)
            vertical ? a.set_rect(m, a.y1, a.x2, a.y2) : a.set_rect(a.x1, m, a.x2, a.y2);
    }
    return d;
}
