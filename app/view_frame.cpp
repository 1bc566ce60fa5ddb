// The window side of the views: canvas, mouse, pane, label font and the picture's colours. Without
// a layout everything here answers "no window".
#include "app/view_frame.h"

#include "app/main_layout.h"
#include "app/vistrel.h"
#include "gui/shape_batch.h"
#include "view/hit_test.h"
#include "view/network_drawing.h"

namespace {

// A shared guard that fails without a layout, and also when the canvas has no area, so callers
// never map through an empty canvas.
bool layout_canvas(const Vistrel& v, Canvas_rect& canvas) {
    if (!v.layout) {
        return false;
    }
    // canvas is written before the area test, so it holds the empty rectangle even when false is
    // returned.
    canvas = v.canvas_rect();
    return canvas.has_area();
}

} // namespace

bool current_screen_frame(const Vistrel& v, Screen_frame& frame) {
    Canvas_rect canvas;
    if (!layout_canvas(v, canvas)) {
        return false;
    }
    frame.canvas = canvas;
    frame.transform = view_transform(v.view, canvas);
    frame.margin = v.view.node_radius;
    return true;
}

bool current_mouse(const Vistrel& v, Point& mouse) {
    if (!v.layout) {
        return false;
    }
    mouse = v.view.mouse;
    return true;
}

// Leaves element untouched when the guard fails; otherwise find_element_at decides both the answer
// and the index.
bool element_under_mouse(const Vistrel& v, int& element) {
    Canvas_rect canvas;
    if (!layout_canvas(v, canvas)) {
        return false;
    }
    return find_element_at(v.view, canvas, v.network.positions, v.network.outlines, element);
}

ALLEGRO_FONT* current_label_font(const Vistrel& v) {
    return v.window.label_font;
}

double current_label_font_size(const Vistrel& v) {
    return v.window.label_font_size;
}

ALLEGRO_COLOR current_background(const Vistrel& v) {
    return v.drawing.background_colour;
}

// Builds a fresh copy on every call. node_radius comes from the view and everything else from the
// drawing settings, so a palette taken earlier does not follow later changes to the settings.
Node_palette current_palette(const Vistrel& v) {
    const Drawing_settings& d = v.drawing;
    Node_palette p;
    p.node_radius = v.view.node_radius;
    p.endpoint_radius = d.endpoint_radius;
    p.outline_point_radius = d.outline_point_radius;
    p.active_reaction_colour = d.active_reaction_colour;
    p.blocked_reaction_colour = d.blocked_reaction_colour;
    p.active_species_colour = d.active_species_colour;
    p.blocked_species_colour = d.blocked_species_colour;
    p.disjoint_colour = d.disjoint_colour;
    p.endpoint_colour = d.endpoint_colour;
    p.compartment_colour = d.compartment_colour;
    p.constraining_reaction_colour = d.constraining_reaction_colour;
    p.constraining_species_colour = d.constraining_species_colour;
    return p;
}

bool compartments_shown(const Vistrel& v) {
    return v.drawing.show_compartments;
}

// The drawer keeps a pointer to v and a copy of the drawing frame as it is now. It must not
// outlive v, and it keeps drawing with this frame even if the view moves afterwards.
Edge_drawer current_edge_drawer(Vistrel& v, const Screen_frame& frame) {
    const Drawing_frame drawn = drawing_frame(v.view, frame.canvas);
    const Vistrel* owner = &v;
    // Full size whatever the graphics mode, so the edges lie on the nodes.
    return [owner, drawn](Shape_batch& batch, ALLEGRO_COLOR colour, int from, int to) {
        owner->draw_edge(batch, colour, 1, drawn, from, to);
    };
}

// The lines are stored even without a layout or pane, so a pane made later can be given them.
void set_pane_text(Vistrel& v, const std::vector<std::string>& lines) {
    v.views.pane_lines = lines;
    if (v.layout && v.layout->information) {
        v.layout->information->set_text(lines);
    }
}

// No window reads as mode 0, the same as the pane being shown, so callers see no form to leave.
int current_layout_mode(const Vistrel& v) {
    return v.layout ? v.layout->mode : 0;
}

void show_pane(Vistrel& v) {
    if (v.layout) {
        v.layout->set_mode(0);
    }
}

// The mode range and the form-type range must agree. For example, an Add mode shown with any other
// form type keeps the pane only if form_changed is set.
bool form_keeps_pane(const Vistrel& v) {
    const int mode = current_layout_mode(v);
    const bool add_form_open = mode >= mode_add_species && mode <= mode_add_compartment &&
                               v.forms.form_type >= form_add_species &&
                               v.forms.form_type <= form_add_compartment;
    return v.forms.form_changed || add_form_open;
}

// Leaves the view untouched when there is no layout or the canvas has no area.
void fit_view_to_network(Vistrel& v) {
    Canvas_rect canvas;
    if (layout_canvas(v, canvas)) {
        fit_view(v.view, v.network.positions, canvas);
    }
}
