// The network picture on screen and as SVG, and the menus that change how it looks.
#include "app/vistrel.h"

#include "app/view_frame.h"
#include "gui/colour_key.h"
#include "gui/shape_batch.h"
#include "view/element_info.h"
#include "view/network_drawing.h"
#include "view/svg_document.h"

#include <cctype>

// Draws into the backbuffer of the current display. When Allegro is not installed or no display is
// current, it draws nothing. This makes the call harmless before the window exists.
void Vistrel::draw_network(double x1, double y1, double x2, double y2) {
    ALLEGRO_DISPLAY* display = al_is_system_installed() ? al_get_current_display() : nullptr;
    if (display == nullptr) {
        return;
    }
    ::draw_network(al_get_backbuffer(display), Canvas_rect{x1, y1, x2, y2}, bitmaps, redraw, network, shown,
                   selection, drawing, view);
}

// This and draw_edge_svg forward to the same overloaded ::draw_edge, one filling a Shape_batch and
// one writing SVG. Screen edges and exported edges therefore share one geometry and one meaning of
// `mode`.
void Vistrel::draw_edge(Shape_batch& batch, ALLEGRO_COLOR colour, int mode, const Drawing_frame& frame,
                        int from, int to) const {
    ::draw_edge(batch, frame, drawing, view.low_res_scale, network, colour, mode, from, to);
}

void Vistrel::draw_edge_svg(Svg_document& document, ALLEGRO_COLOR colour, int mode,
                            const Drawing_frame& frame, int from, int to) const {
    ::draw_edge(document, frame, drawing, view.low_res_scale, network, colour, mode, from, to);
}

namespace {

// A bounds-checked read. Negative indices and indices past the end count as unset, so a bit vector
// shorter than the node count reads as false instead of indexing out of range.
bool in_bits(const std::vector<bool>& bits, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < bits.size() && bits[i];
}

} // namespace

// Replaces whatever `document` held with a fresh document of the given size and draws the base
// network into it. It then adds the highlight of the current neighbour view, but only for a
// selected node.
void Vistrel::render_svg(std::unique_ptr<Svg_document>& document, double width, double height) const {
    document = std::make_unique<Svg_document>(width, height);
    draw_network_svg(*document, network, shown, selection, drawing, view);
    const int element = selection.selected;
    // An outline selection has an index at or above node_count, and "nothing selected" is
    // negative. Both leave the export with the base picture alone.
    if (element < 0 || element >= network.node_count) {
        return; // nothing selected, or an outline
    }
    // The document's own bounds clip as the canvas clipping does on screen.
    Screen_frame frame;
    // The canvas starts at 0,0 so that view_transform maps into the document's coordinates rather
    // than the window canvas's position.
    frame.canvas = Canvas_rect{0.0, 0.0, width, height};
    frame.transform = view_transform(view, frame.canvas);
    frame.margin = view.node_radius;
    switch (selection.neighbour_view) {
    case neighbour_ego_centric:
        ego_centric_highlight(*document, frame, network, highlight, element);
        break;
    case neighbour_ancestry: {
        // The tree the pane built for the selection, as it stands.
        const bool region = views.ancestry_direction == 1 ? in_bits(network.not_consumable, element)
                                                          : in_bits(network.not_producible, element);
        // `region` tells tree_highlight whether the selection lies in not_consumable (direction 1)
        // or in not_producible (any other direction).
        tree_highlight(*document, frame, network, views.pathway_tree, region, highlight,
                       current_palette(*this));
        break;
    }
    case neighbour_blocked_module:
        module_highlight(*document, frame, network, selection.module, highlight);
        break;
    case neighbour_rodov_ureruz: {
        // The trace is exported only with a model loaded, FBA status shown and no rebuild since
        // the check. Otherwise the export keeps the base picture.
        if (!model || !rodov_view_available(shown.reaction_status, selection.rebuilds_since_check)) {
            break;
        }
        const Node_palette palette = current_palette(*this);
        const Rodov_inputs in{*model, network, shown, check, trace, highlight, palette};
        const Drawing_frame drawn = drawing_frame(view, frame.canvas);
        // The lambda fixes edge mode 1 and forwards to draw_edge_svg. It captures `drawn` by
        // reference, so it is valid only while rodov_highlight_svg runs.
        const auto edge = [this, &drawn](Svg_document& d, ALLEGRO_COLOR colour, int from, int to) {
            draw_edge_svg(d, colour, 1, drawn, from, to);
        };
        rodov_highlight_svg(in, selection, *document, frame, edge);
        break;
    }
    default:
        break;
    }
}

// Id 0 or 1 sets high_resolution to false or true. Other ids leave it as it is, but a redraw is
// still requested.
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
        // The mapping is inverted: id 0 shows compartments and id 1 hides them.
        owner->drawing.show_compartments = id == 0;
    }
    owner->redraw = true;
}

namespace {

// A picked colour: nine digits, three per component, each taken modulo 256. False for anything
// the picker never sends.
bool read_picked_colour(const std::string& reply, ALLEGRO_COLOR& colour) {
    // Only the first nine characters are read, and any further ones are ignored. For example,
    // "255128000" gives 255, 128, 0, while "300000000" wraps to 44, 0, 0.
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
    // `colour` is written only here, so a rejected reply leaves it unchanged.
    colour = rgba8(component[0] % 256, component[1] % 256, component[2] % 256);
    return true;
}

} // namespace

// The reply "get" is answered in place with the key of the entry's current colour. Any other reply
// is parsed as a picked colour, and an unparseable one changes nothing. Ids without a colour entry
// are ignored.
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
