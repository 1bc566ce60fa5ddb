// The network picture on screen and as SVG, and the menus that change how it looks.
#include "app/vistrel.h"

#include "gui/colour_key.h"
#include "gui/shape_batch.h"
#include "view/network_drawing.h"
#include "view/svg_document.h"

#include <cctype>

void Vistrel::draw_network(double x1, double y1, double x2, double y2) {
    ALLEGRO_DISPLAY* display = al_is_system_installed() ? al_get_current_display() : nullptr;
    if (display == nullptr) {
        return;
    }
    ::draw_network(al_get_backbuffer(display), Canvas_rect{x1, y1, x2, y2}, bitmaps, redraw, network, shown,
                   selection, drawing, view);
}

void Vistrel::draw_edge(Shape_batch& batch, ALLEGRO_COLOR colour, int mode, const Drawing_frame& frame,
                        int from, int to) const {
    ::draw_edge(batch, frame, drawing, view.low_res_scale, network, colour, mode, from, to);
}

void Vistrel::draw_edge_svg(Svg_document& document, ALLEGRO_COLOR colour, int mode,
                            const Drawing_frame& frame, int from, int to) const {
    ::draw_edge(document, frame, drawing, view.low_res_scale, network, colour, mode, from, to);
}

void Vistrel::render_svg(std::unique_ptr<Svg_document>& document, double width, double height) const {
    document = std::make_unique<Svg_document>(width, height);
    draw_network_svg(*document, network, shown, selection, drawing, view);
}

void Vistrel::on_graphics_mode(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    if (id == 0 || id == 1) {
        owner->drawing.high_resolution = id;
    }
    owner->redraw = true;
}

void Vistrel::on_compartments(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    if (id == 0 || id == 1) {
        owner->drawing.show_compartments = id == 0;
    }
    owner->redraw = true;
}

namespace {

// A picked colour: nine digits, three per component, each taken modulo 256. False for anything
// the picker never sends.
bool read_picked_colour(const std::string& reply, ALLEGRO_COLOR& colour) {
    if (reply.size() < 9) {
        return false;
    }
    int component[3] = {0, 0, 0};
    for (int i = 0; i < 9; ++i) {
        const unsigned char c = static_cast<unsigned char>(reply[i]);
        if (!std::isdigit(c)) {
            return false;
        }
        component[i / 3] = component[i / 3] * 10 + (c - '0');
    }
    colour = rgba8(component[0] % 256, component[1] % 256, component[2] % 256);
    return true;
}

} // namespace

void Vistrel::on_colour_input(Vistrel* owner, int id, std::string* reply) {
    if (owner == nullptr) {
        return;
    }
    ALLEGRO_COLOR* colour = colour_of_entry(owner->drawing, id);
    if (colour != nullptr && reply != nullptr) {
        if (*reply == "get") {
            *reply = colour_key(*colour);
        } else {
            read_picked_colour(*reply, *colour);
        }
    }
    owner->redraw = true;
}
