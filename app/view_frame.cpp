// The window side of the views: canvas, mouse, pane and the picture's colours. Until the window
// exists everything here answers "no window".
#include "app/view_frame.h"

#include "app/main_layout.h"
#include "app/vistrel.h"
#include "gui/shape_batch.h"

bool current_screen_frame(const Vistrel&, Screen_frame&) {
    return false;
}

bool current_mouse(const Vistrel&, Point&) {
    return false;
}

bool element_under_mouse(const Vistrel&, int&) {
    return false;
}

Node_palette current_palette(const Vistrel&) {
    return Node_palette{};
}

ALLEGRO_FONT* current_label_font(const Vistrel&) {
    return nullptr;
}

double current_label_font_size(const Vistrel&) {
    return 22.0;
}

ALLEGRO_COLOR current_background(const Vistrel&) {
    return rgba_colour(255, 255, 255);
}

bool compartments_shown(const Vistrel&) {
    return true;
}

Edge_drawer current_edge_drawer(Vistrel&, const Screen_frame& frame) {
    const Screen_frame f = frame;
    return [f](Shape_batch&, ALLEGRO_COLOR, int, int) { (void)f; };
}

void set_pane_text(Vistrel& v, const std::vector<std::string>& lines) {
    v.views.pane_lines = lines;
    if (v.layout && v.layout->information) {
        v.layout->information->set_text(lines);
    }
}

int current_layout_mode(const Vistrel& v) {
    return v.layout ? v.layout->mode : 0;
}

void show_pane(Vistrel& v) {
    if (v.layout) {
        v.layout->set_mode(0);
    }
}

bool form_has_changes(const Vistrel&) {
    return false;
}

void fit_view_to_network(Vistrel&) {}
