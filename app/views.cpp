// The neighbour views, the information pane, the hover label and the blocked-module view switch.
#include "app/view_frame.h"
#include "app/vistrel.h"
#include "gui/shape_batch.h"
#include "view/hover_label.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

namespace {

// Opens the element's edit form; with nothing selected it opens without selecting the element,
// unless an Add form is open.
void open_edit_form(Vistrel& v, int element) {
    // With no selection and a layout mode other than 4, 5 or 6, the element is marked selected
    // only for the call to open_form, then set back to -1. With a selection, a form opens only
    // while mode 0 is shown, and the selection is left unchanged. In every other case nothing
    // happens. The reply is not read.
    std::string reply;
    const int layout_mode = current_layout_mode(v);
    if (v.selection.selected == -1 && layout_mode != 4 && layout_mode != 5 && layout_mode != 6) {
        v.selection.selected = element;
        Vistrel::open_form(&v, 0, &reply);
        v.selection.selected = -1;
    } else if (v.selection.selected != -1 && layout_mode == 0) {
        Vistrel::open_form(&v, 0, &reply);
    }
}

// Draws the batch over the canvas and gives the whole back buffer back.
void flush_over_canvas(Shape_batch& batch, const Screen_frame& frame) {
    // Without a current display there is no back buffer to draw on, so the batch is left
    // unflushed.
    ALLEGRO_DISPLAY* display = al_get_current_display();
    if (display == nullptr) {
        return;
    }
    ALLEGRO_BITMAP* back = al_get_backbuffer(display);
    al_set_target_bitmap(back);
    const Canvas_rect& c = frame.canvas;
    // Clipping keeps the flushed shapes inside the canvas. Resetting it to the whole back buffer
    // afterwards keeps later drawing outside the canvas from being cut off.
    al_set_clipping_rectangle(static_cast<int>(c.x1), static_cast<int>(c.y1), static_cast<int>(c.width()),
                              static_cast<int>(c.height()));
    batch.flush();
    al_set_clipping_rectangle(0, 0, al_get_bitmap_width(back), al_get_bitmap_height(back));
}

// Reads a bit with a bounds check: a negative or past-the-end index reads as false.
bool in_bits(const std::vector<bool>& bits, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < bits.size() && bits[i];
}

// A text on a label bitmap at the canvas's top left, `below` pixels down. A bitmap that cannot be
// made is neither targeted, drawn nor destroyed; the text is clipped to the canvas width.
void draw_label(const Vistrel& v, const Screen_frame& frame, const std::string& text, ALLEGRO_COLOR colour,
                double below) {
    const Hover_style& h = v.hover_style;
    ALLEGRO_DISPLAY* display = al_get_current_display();
    ALLEGRO_FONT* font = current_label_font(v);
    if (display == nullptr || font == nullptr) {
        return;
    }
    const double font_size = current_label_font_size(v);
    // The label is made no wider than the canvas less the side frame, so it does not run past the
    // canvas's right edge.
    const Label_size size = clipped_label_size(label_size(al_get_text_width(font, text.c_str()), font_size),
                                               frame.canvas.width() - h.frame_side);
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(size.width, size.height);
    if (bitmap == nullptr) {
        return;
    }
    // Text goes onto the temporary bitmap, starting half a font size from its left edge. The back
    // buffer is then targeted again before the bitmap is drawn, so the label lands on screen.
    al_set_target_bitmap(bitmap);
    al_clear_to_color(current_background(v));
    al_draw_textf(font, colour, font_size * 0.5, 0, 0, "%s", text.c_str());
    al_set_target_bitmap(al_get_backbuffer(display));
    al_draw_bitmap(bitmap, frame.canvas.x1 + h.frame_side, frame.canvas.y1 + h.frame_top + below, 0);
    al_destroy_bitmap(bitmap);
}

void draw_node_label(const Vistrel& v, const Screen_frame& frame, int element) {
    // -1 and outline indices, which are -2 and below, get no node label.
    if (element < 0) {
        return;
    }
    draw_label(v, frame, element_label(*v.model, v.network, element), v.hover_style.label_colour, 0.0);
}

void draw_compartment_tooltip(const Vistrel& v, const Screen_frame& frame,
                              const std::vector<std::string>& ids) {
    // The tooltip sits 1.5 font sizes below the node label's place, so both can show at once.
    draw_label(v, frame, tooltip_text(*v.model, ids), current_palette(v).compartment_colour,
               current_label_font_size(v) * 1.5);
}

} // namespace

// element -1 clears the pane, -2 and below is a compartment outline, and 0 up to node_count-1 is a
// node. With pane true, most views write the pane or open a form; with pane false, they only draw
// the highlight. All drawing gathers in one batch that is flushed over the canvas.
void Vistrel::show_element_info(int element, bool pane) {
    Vistrel& v = *this;
    const int mode = selection.neighbour_view;
    // In any neighbour view the pane replaces the shown form, unless the form keeps the pane for
    // itself.
    if (mode != neighbour_none && current_layout_mode(v) != 0 && !form_keeps_pane(v)) {
        show_pane(v);
    }
    if (element == -1) {
        set_pane_text(v, {});
        // In the plain view, clearing brings the pane back only when nothing is selected and no
        // form keeps it.
        if (!form_keeps_pane(v) && current_layout_mode(v) != 0 && selection.selected == -1) {
            show_pane(v);
        }
        return;
    }
    if (element >= network.node_count) {
        return; // an index of an older network
    }
    Screen_frame frame;
    // Drawing needs both a usable canvas and a current display. Without them, pane text and forms
    // are still handled.
    const bool draw = current_screen_frame(v, frame) && al_get_current_display() != nullptr;
    Shape_batch batch;
    const Node_palette palette = current_palette(v);
    // Outlines respond only in the plain view; the other views return before drawing anything.
    if (element <= -2) {
        if (mode != neighbour_none) {
            return;
        }
        if (draw && compartments_shown(v)) {
            outline_highlight(batch, frame, network.outlines, element, palette);
            // Flushed here because this branch returns before the shared flush at the end.
            flush_over_canvas(batch, frame);
        }
        if (pane) {
            open_edit_form(v, element);
        }
        return;
    }
    switch (mode) {
    case neighbour_none:
        if (draw) {
            node_highlight(batch, frame, network, shown, palette, element);
        }
        if (pane) {
            open_edit_form(v, element);
        }
        break;
    case neighbour_ego_centric:
        if (pane) {
            // In this and the following views, a pane call writes text and draws nothing, and only
            // a call without pane highlights.
            set_pane_text(v, ego_centric_lines(*model, network, element, highlight));
        } else if (draw) {
            ego_centric_highlight(batch, frame, network, highlight, element);
        }
        break;
    case neighbour_ancestry: {
        Pathway_tree scratch;
        // tree may refer to scratch, which is declared in this block so that it outlives every use
        // of tree.
        const Pathway_tree& tree = tree_for_display(views, selection, network, element, scratch);
        if (pane) {
            set_pane_text(v, ancestry_lines(*model, network, tree, element, views.ancestry_direction));
        } else if (draw) {
            // With direction 1 the region bit comes from not_consumable, otherwise from
            // not_producible. An index outside either vector counts as not in the region.
            const bool region = views.ancestry_direction == 1 ? in_bits(network.not_consumable, element)
                                                              : in_bits(network.not_producible, element);
            tree_highlight(batch, frame, network, tree, region, highlight, palette);
        }
        break;
    }
    case neighbour_blocked_module: {
        // When every reaction is always on, this view shows nothing and returns without flushing.
        if (shown.reaction_status == status_always_on) {
            return;
        }
        const std::set<int> module =
            module_for_display(views, selection, network, shown.shown_blocked_elements, element);
        if (pane) {
            set_pane_text(v, module_lines(*model, network, module, element, palette));
        } else if (draw) {
            module_highlight(batch, frame, network, module, highlight);
        }
        break;
    }
    case neighbour_rodov_ureruz: {
        // When the view is unavailable, it returns before any traced state changes.
        if (!rodov_view_available(shown.reaction_status, selection.rebuilds_since_check)) {
            return;
        }
        // The traced state is brought up to date on drawing calls as well as pane calls.
        update_traced_state(selection, check, trace, network, element);
        const Rodov_inputs in{*model, network, shown, check, trace, highlight, palette};
        std::vector<std::string> lines;
        const Edge_drawer edge = draw ? current_edge_drawer(v, frame) : Edge_drawer();
        // rodov_show gets the batch only on a drawing call that does not write the pane, the frame
        // whenever drawing is possible, and the line list only on pane calls. The pane is written
        // only when it returns true.
        if (rodov_show(in, selection, element, draw && !pane ? &batch : nullptr, draw ? &frame : nullptr,
                       edge, pane ? &lines : nullptr)) {
            set_pane_text(v, lines);
        }
        break;
    }
    default:
        break;
    }
    // One flush for every view case that reaches the end; the early returns above flush nothing
    // here.
    if (draw) {
        flush_over_canvas(batch, frame);
    }
}

// Labels whatever lies under the mouse, then refreshes the highlights and the pane. With nothing
// selected, a hovered element is highlighted, or else the pane is cleared. With a selection, the
// hovered element is highlighted and labelled first. The selected element's highlight is then
// drawn, and its pane is rewritten only while a redraw is pending. A false hover ignores the
// element under the mouse apart from its label.
void Vistrel::update_hover(bool hover) {
    Vistrel& v = *this;
    Screen_frame frame;
    const bool window = current_screen_frame(v, frame) && al_get_current_display() != nullptr;
    int e = -1;
    // e stays -1 when there is no window or nothing lies under the mouse.
    const bool found = window && element_under_mouse(v, e);
    if (found) {
        draw_node_label(v, frame, e);
    }
    if (selection.selected == -1) {
        if (e != -1 && hover) {
            show_element_info(e, false);
        } else {
            // Passing -1 with pane true clears the pane and may bring it back from a form.
            show_element_info(-1, true);
        }
    } else {
        if (e != -1 && hover) {
            show_element_info(e, false);
            // The label is drawn again because the highlight just flushed would otherwise cover
            // it.
            draw_node_label(v, frame, e);
        }
        show_element_info(selection.selected, false);
        if (redraw) {
            show_element_info(selection.selected, true);
        }
    }
    // The compartment tooltip comes last, so it lies over every highlight and label drawn above.
    Point mouse;
    if (window && current_mouse(v, mouse)) {
        const std::vector<std::string> ids = compartments_under_mouse(
            network.outlines, frame.transform, frame.canvas, mouse, current_palette(v).outline_point_radius);
        if (!ids.empty()) {
            draw_compartment_tooltip(v, frame, ids);
        }
    }
}

// Only the ancestry view reacts to Tab. The direction flips by 1 - d, so 1 becomes 0 and 0 becomes
// 1.
void Vistrel::on_tab_over_canvas() {
    if (selection.neighbour_view != neighbour_ancestry) {
        return;
    }
    views.ancestry_direction = 1 - views.ancestry_direction;
    // Without a tree root, the element under the mouse, if any, is shown in the new direction.
    // With a root, the stored tree is rebuilt first, so the pane shows the tree for the new
    // direction.
    if (views.tree_root == -1) {
        int element = -1;
        if (element_under_mouse(*this, element)) {
            show_element_info(element, true);
        }
        return;
    }
    build_tree_for(network, views.ancestry_direction, views.tree_root, views.pathway_tree);
    show_element_info(views.tree_root, true);
}

// A menu callback. The string argument is not used, and a null owner does nothing.
void Vistrel::set_neighbour_view(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    choose_neighbour_view(owner->views, owner->selection, id);
    owner->redraw = true;
}

// id 1 enters the module view, id 2 leaves it, and any other id does nothing.
void Vistrel::toggle_blocked_module_view(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    if (id == 1) {
        if (!can_enter_module_view(v.views, v.selection, v.shown.reaction_status)) {
            return;
        }
        v.views.module_view = true;
        v.views.edits_in_module_view = 0;
        show_module_records(*v.model, v.network, v.selection.module);
        // switching_views is true only for the duration of the rebuild.
        v.views.switching_views = true;
        v.rebuild_network();
        v.views.switching_views = false;
        // Entering lays the graph out anew as a job; leaving instead fits the view to the restored
        // network's existing positions.
        v.run_job([&v]() { return v.layout_graph(); });
        v.redraw = true;
    } else if (id == 2) {
        if (!v.views.module_view) {
            return;
        }
        v.views.module_view = false;
        restore_model_records(*v.model);
        v.views.switching_views = true;
        v.rebuild_network();
        v.views.switching_views = false;
        // When tracing_current_after_return holds, the rebuild counter is reset to 0, which is the
        // value rodov_view_available later reads.
        if (tracing_current_after_return(v.views, v.selection)) {
            v.selection.rebuilds_since_check = 0;
        }
        v.views.edits_in_module_view = 0;
        fit_view_to_network(v);
        v.redraw = true;
    }
}
