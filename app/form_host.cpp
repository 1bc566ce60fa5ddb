/*
 * Connects the form commands to the window. When v.layout exists, it holds the shown mode and
 * validates the form. When there is no layout, the mode kept in v.forms and the checks on the form
 * buffers take its place. show_form writes the mode to both places, so shown_mode gives the same
 * answer either way. The other functions supply list colours and a random point for new elements.
 */
#include "app/form_host.h"

#include "app/main_layout.h"
#include "gui/colour_key.h"

#include <algorithm>

namespace {

// Gives form_id_acceptable whether the model already has this id, and whether the form edits an
// element of this kind, along with that element's id. The edited id only counts when edited_kind
// matches the form's kind.
bool id_field_valid(const Edit_forms& f, const FBA_model& model, bool editing, int kind) {
    return form_id_acceptable(f.edit_id, id_taken(model, f.edit_id), editing && f.edited_kind == kind,
                              f.edited_id);
}

} // namespace

int shown_mode(const Vistrel& v) {
    return v.layout ? v.layout->mode : v.forms.mode;
}

void show_form(Vistrel& v, int mode, const std::vector<int>& row_counts) {
    // The mode is stored in the forms even when a layout exists, so it is still correct if the
    // layout is absent later.
    v.forms.mode = mode;
    if (v.layout) {
        v.layout->set_mode(mode, row_counts);
    }
}

void close_form_of_removed_element(Vistrel& v) {
    const bool left = edited_element_left(v.forms, *v.model);
    const int mode = shown_mode(v);
    // Only modes from mode_edit_species through mode_edit_compartment are closed, and only when
    // edited_element_left reports the element gone.
    if (!left || mode < mode_edit_species || mode > mode_edit_compartment) {
        return;
    }
    // The pane has no tables, so it gets no row counts. Clearing form_changed and form_type leaves
    // no form open or marked as edited.
    show_form(v, mode_pane, {});
    v.forms.form_changed = false;
    v.forms.form_type = form_none;
}

bool validate_shown_form(Vistrel& v) {
    return v.layout ? v.layout->validate_current() : buffers_valid(v, shown_mode(v));
}

std::string active_entry_colour(const Vistrel& v) {
    return colour_markup(v.drawing.active_species_colour);
}

std::string blocked_entry_colour(const Vistrel& v) {
    return colour_markup(v.drawing.blocked_species_colour);
}

Point new_element_point(const Vistrel& v) {
    // With no layout the rectangle stays default-constructed. The clock seed places each new
    // element at a different point.
    Canvas_rect canvas;
    if (v.layout) {
        v.layout->canvas_rect(canvas.x1, canvas.y1, canvas.x2, canvas.y2);
    }
    return random_canvas_point(v.view.view_centre, v.view.view_width, canvas, clock_seed());
}

bool buffers_valid(const Vistrel& v, int mode) {
    const Edit_forms& f = v.forms;
    const FBA_model& m = *v.model;
    switch (mode) {
    case mode_edit_species:
    case mode_add_species:
        return id_field_valid(f, m, mode == mode_edit_species, edited_species);
    case mode_edit_reaction:
    case mode_add_reaction: {
        // A reaction is valid only when every reactant and product row names a species and no gene
        // row is empty.
        const auto named = [](const Species_row& row) { return !row.first.empty(); };
        return id_field_valid(f, m, mode == mode_edit_reaction, edited_reaction) &&
               std::all_of(f.reactant_rows.begin(), f.reactant_rows.end(), named) &&
               std::all_of(f.product_rows.begin(), f.product_rows.end(), named) &&
               std::none_of(f.gene_rows.begin(), f.gene_rows.end(),
                            [](const std::string& gene) { return gene.empty(); });
    }
    case mode_edit_compartment:
    case mode_add_compartment:
        return id_field_valid(f, m, mode == mode_edit_compartment, edited_compartment);
    // A mode with no form, such as the information pane, never validates.
    default:
        return false;
    }
}
