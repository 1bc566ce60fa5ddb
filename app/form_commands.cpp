// The edit and add forms: opening, the text fields and the save, Reset and Cancel buttons.
#include "app/form_host.h"
#include "gui/text_request.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Button ids as apply_edit receives them: 0 is Reset, 10 is Cancel, and 1 to 6 save or add one
// kind each.
enum Form_button : int {
    button_reset = 0,
    button_save_species = 1,
    button_add_species = 2,
    button_save_reaction = 3,
    button_add_reaction = 4,
    button_save_compartment = 5,
    button_add_compartment = 6,
    button_cancel = 10,
};

// Field ids are reused across forms: 3 and 4 are formula and KEGG on the species form but the flux
// bounds on the reaction form. Each field callback reads them only in its own switch.
enum Field_id : int {
    field_id = 1,
    field_name = 2,
    field_formula = 3, // species
    field_species_kegg = 4,
    field_upper_bound = 3, // reactions
    field_lower_bound = 4,
    field_objective = 5,
    field_k_equilibrium = 6,
    field_reaction_kegg = 7,
};

// Printed to standard output whenever a save is refused.
const char change_refused[] = "\nCHANGE COULD NOT BE APPLIED - check for red fields!\n";

// Loads the element `id` of `kind` into the buffers and shows its edit form; false when it is gone.
bool load_edit_form(Vistrel& v, int kind, const std::string& id) {
    Edit_forms& f = v.forms;
    const FBA_model& m = *v.model;
    switch (kind) {
    case edited_compartment: {
        const auto found = m.compartments.find(id);
        if (found == m.compartments.end()) {
            return false;
        }
        // The kind and id are remembered so that Reset and the saves find the element after
        // rebuilds renumber it. edited_in_model is set so that edited_element_left can notice a
        // later removal.
        f.edited_kind = kind;
        f.edited_id = id;
        f.edited_in_model = true;
        f.edit_id = id;
        f.edit_compartment = found->second;
        show_form(v, mode_edit_compartment, {});
        return true;
    }
    case edited_reaction: {
        const auto found = m.reactions.find(id);
        if (found == m.reactions.end()) {
            return false;
        }
        f.edited_kind = kind;
        f.edited_id = id;
        f.edited_in_model = true;
        f.edit_id = id;
        f.edit_reaction = found->second;
        // The reaction's maps and set are copied into the editable rows, and show_form is given
        // the three row counts.
        f.reactant_rows.assign(f.edit_reaction.reactants.begin(), f.edit_reaction.reactants.end());
        f.product_rows.assign(f.edit_reaction.products.begin(), f.edit_reaction.products.end());
        f.gene_rows.assign(f.edit_reaction.genes.begin(), f.edit_reaction.genes.end());
        show_form(v, mode_edit_reaction,
                  {static_cast<int>(f.reactant_rows.size()), static_cast<int>(f.product_rows.size()),
                   static_cast<int>(f.gene_rows.size())});
        return true;
    }
    case edited_species: {
        const auto found = m.species.find(id);
        if (found == m.species.end()) {
            return false;
        }
        f.edited_kind = kind;
        f.edited_id = id;
        f.edited_in_model = true;
        f.edit_id = id;
        f.edit_species = found->second;
        show_form(v, mode_edit_species, {});
        return true;
    }
    // Any other kind loads nothing and shows no form.
    default:
        return false;
    }
}

// The kind and id of an element index of the last rebuild; false for -1 and stale indices.
bool element_of_index(const Vistrel& v, int element, int& kind, std::string& id) {
    const Network_index& n = v.network;
    // Outline indices run -2, -3, ..., and any k at or past the outline count is stale.
    if (element <= -2) {
        const int k = -2 - element;
        if (k >= static_cast<int>(n.outlines.size())) {
            return false;
        }
        kind = edited_compartment;
        id = std::next(n.outlines.begin(), k)->first;
        return true;
    }
    if (element < 0 || element >= static_cast<int>(n.node_ids.size())) {
        return false;
    }
    // Nodes below reaction_count are reactions; the rest are species.
    kind = element < n.reaction_count ? edited_reaction : edited_species;
    id = n.node_ids[element];
    return true;
}

// The element index `id` of `kind` has in the last rebuild (-2-k for an outline); -1 when not shown.
int index_of_element(const Vistrel& v, int kind, const std::string& id) {
    const Network_index& n = v.network;
    switch (kind) {
    case edited_reaction: {
        const auto found = n.reaction_index.find(id);
        return found == n.reaction_index.end() ? -1 : found->second;
    }
    case edited_species: {
        const auto found = n.species_index.find(id);
        // Species indices sit after the reactions: with 5 reactions, species 0 becomes element 5.
        return found == n.species_index.end() ? -1 : n.reaction_count + found->second;
    }
    case edited_compartment: {
        const auto found = n.outlines.find(id);
        // The first outline in map order is -2 and the second is -3, mirroring element_of_index.
        return found == n.outlines.end() ? -1
                                         : -2 - static_cast<int>(std::distance(n.outlines.begin(), found));
    }
    default:
        return -1;
    }
}

// Refuses a save that would write a vanished element or a dangling reference.
bool save_refused(const Vistrel& v, int button) {
    const Edit_forms& f = v.forms;
    const FBA_model& m = *v.model;
    // An empty compartment id counts as known, so an element may be saved with no compartment.
    const auto compartment_known = [&m](const std::string& id) {
        return id.empty() || m.compartments.count(id) > 0;
    };
    switch (button) {
    case button_save_species:
        // Saving is refused when the form was not opened on a species, when that species has left
        // the model, or when the chosen compartment is gone.
        return f.edited_kind != edited_species || m.species.count(f.edited_id) == 0 ||
               !compartment_known(f.edit_species.compartment);
    case button_add_species:
        return m.species.count(f.edit_id) > 0 || !compartment_known(f.edit_species.compartment);
    case button_save_reaction:
    case button_add_reaction: {
        // An add needs an unused reaction id; a save needs the reaction the form was opened on to
        // still be in the model. Both need every reactant and product row to name an existing
        // species.
        const bool target_ok = button == button_add_reaction
                                   ? m.reactions.count(f.edit_id) == 0
                                   : f.edited_kind == edited_reaction && m.reactions.count(f.edited_id) > 0;
        return !target_ok || !rows_name_species(m, f.reactant_rows) || !rows_name_species(m, f.product_rows);
    }
    case button_save_compartment:
        // A compartment may not lie outside itself, under either its old id or its new one.
        return f.edited_kind != edited_compartment || m.compartments.count(f.edited_id) == 0 ||
               !compartment_known(f.edit_compartment.outside) || f.edit_compartment.outside == f.edited_id ||
               f.edit_compartment.outside == f.edit_id;
    case button_add_compartment:
        return m.compartments.count(f.edit_id) > 0 || !compartment_known(f.edit_compartment.outside) ||
               f.edit_compartment.outside == f.edit_id;
    default:
        // Unknown buttons are refused; Reset and Cancel never get here, since apply_edit handles
        // them first.
        return true;
    }
}

bool save_form(Vistrel& v, int button) {
    Edit_forms& f = v.forms;
    FBA_model& m = *v.model;
    switch (button) {
    case button_save_species:
        // save_refused has already confirmed that edited_id is a species, so operator[] finds the
        // current record. Passing the old and new ids lets one call rename the species.
        return m.set_species(f.edited_id, f.edit_id,
                             edited_species_record(m.species[f.edited_id], f.edit_species));
    case button_add_species: {
        Species species = new_species_record(f.edit_species);
        const Point point = new_element_point(v);
        // The saved position starts equal to the new position.
        species.position = {point.first, point.second};
        species.saved_position = species.position;
        return m.set_species(f.edit_id, f.edit_id, species);
    }
    case button_save_reaction:
    case button_add_reaction: {
        // The rows are written into the buffer first: a repeated id keeps its first coefficient,
        // and std::set sorts and de-duplicates the genes.
        f.edit_reaction.reactants = rows_to_side(f.reactant_rows);
        f.edit_reaction.products = rows_to_side(f.product_rows);
        f.edit_reaction.genes = std::set<std::string>(f.gene_rows.begin(), f.gene_rows.end());
        if (button == button_save_reaction) {
            return m.set_reaction(f.edited_id, f.edit_id,
                                  edited_reaction_record(m.reactions[f.edited_id], f.edit_reaction));
        }
        Reaction reaction = new_reaction_record(f.edit_reaction);
        Point position;
        Point saved;
        // A new reaction is placed at the mean of its species when the two sides hold at least two
        // entries, else at new_element_point like a new species.
        if (!mean_species_position(m, reaction, position, saved)) {
            position = new_element_point(v);
            saved = position;
        }
        reaction.position = {position.first, position.second};
        reaction.saved_position = {saved.first, saved.second};
        return m.set_reaction(f.edit_id, f.edit_id, reaction);
    }
    case button_save_compartment:
        // The compartment is stored exactly as the form holds it, with nothing merged from the
        // current record.
        return m.set_compartment(f.edited_id, f.edit_id, f.edit_compartment);
    case button_add_compartment:
        return m.set_compartment(f.edit_id, f.edit_id, f.edit_compartment);
    default:
        return false;
    }
}

// The "*ID:" field of every form, against the ids of every kind.
void on_id_field(Vistrel& v, const Text_request& request, std::string& io, int edit_mode, int add_mode,
                 int kind) {
    Edit_forms& f = v.forms;
    const int mode = shown_mode(v);
    // A query fills the field only in the edit form, so the add form starts blank.
    if (request.kind == Text_request_kind::query) {
        if (mode == edit_mode) {
            io = f.edit_id;
        }
        return;
    }
    // An empty id is refused even outside this form's modes.
    if (request.text.empty()) {
        io = reply_invalid;
        return;
    }
    // In other modes the request gets no answer and `io` keeps its text.
    if (mode != edit_mode && mode != add_mode) {
        return;
    }
    // Only an edit form of the same kind may keep its own id: editing species "A" and typing "A"
    // is accepted even though id_taken is true.
    const bool editing = mode == edit_mode && f.edited_kind == kind;
    if (!form_id_acceptable(request.text, id_taken(*v.model, request.text), editing, f.edited_id)) {
        io = reply_invalid;
        return;
    }
    f.form_changed = true;
    f.edit_id = request.text;
    io = reply_valid;
}

// A plain text field: any text is valid; the value is shown only in the edit form.
void on_text_field(Vistrel& v, const Text_request& request, std::string& io, std::string& field,
                   int edit_mode) {
    if (request.kind == Text_request_kind::query) {
        if (shown_mode(v) == edit_mode) {
            io = field;
        }
        return;
    }
    // Any text is accepted and written straight into the buffer.
    field = request.text;
    v.forms.form_changed = true;
    io = reply_valid;
}

// A number field; the value is shown in the edit form, and in the add form when `shown_in_add`.
void on_number_field(Vistrel& v, const Text_request& request, std::string& io, double& field,
                     bool shown_in_add = false) {
    if (request.kind == Text_request_kind::query) {
        const int mode = shown_mode(v);
        // The value is shown in the edit form, and in the add form only when shown_in_add is set.
        if (mode == mode_edit_reaction || (shown_in_add && mode == mode_add_reaction)) {
            io = form_number_text(field);
        }
        return;
    }
    // The empty text is passed as keeping the current value.
    if (!accept_form_number(request.text, true, field)) {
        io = reply_invalid;
        return;
    }
    v.forms.form_changed = true;
    io = reply_valid;
}

// Decodes a text field's call; only the query and the validation request are answered.
bool answerable(int id, const std::string* io, Text_request& request) {
    // A call without text gets no answer.
    if (io == nullptr) {
        return false;
    }
    request = decode_text_request(id, *io);
    return request.kind == Text_request_kind::query || request.kind == Text_request_kind::validate;
}

} // namespace

void Vistrel::open_form(Vistrel* owner, int kind, std::string*) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    Edit_forms& f = v.forms;
    // form_type is set first and stays set even when no element below can be loaded.
    f.form_type = kind;
    switch (kind) {
    case form_edit_selected: {
        int element_kind = edited_nothing;
        std::string id;
        // With no selection, or a stale index, nothing is loaded.
        if (!element_of_index(v, v.selection.selected, element_kind, id)) {
            return;
        }
        // The result of load_edit_form is not checked.
        f.edited_element = v.selection.selected;
        load_edit_form(v, element_kind, id);
        return;
    }
    case form_add_species:
        f.edit_id.clear();
        f.edit_species = Species(); // a new species carries nothing of the last one loaded
        show_form(v, mode_add_species, {});
        return;
    case form_add_reaction: {
        // Flux UB starts from the last reaction loaded, and its field shows that bound.
        const double upper_bound = f.edit_reaction.upper_bound;
        f.edit_id.clear();
        f.edit_reaction = Reaction();
        f.edit_reaction.upper_bound = upper_bound;
        f.reactant_rows.clear();
        f.product_rows.clear();
        f.gene_rows.clear();
        show_form(v, mode_add_reaction, {});
        return;
    }
    case form_add_compartment:
        f.edit_id.clear();
        // A new compartment starts from a default record.
        f.edit_compartment = Compartment();
        show_form(v, mode_add_compartment, {});
        return;
    default:
        return;
    }
}

void Vistrel::apply_edit(Vistrel* owner, int button, std::string*) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    Edit_forms& f = v.forms;
    if (button == button_reset) {
        // Reload what the form was opened on, whatever is selected now.
        if (f.form_type == form_edit_selected) {
            load_edit_form(v, f.edited_kind, f.edited_id);
        } else {
            // Reset of an add form reopens it; for a reaction this clears the buffers except the
            // carried-over upper bound.
            open_form(&v, f.form_type, nullptr);
        }
        f.form_changed = false;
    } else if (button == button_cancel) {
        // Cancel drops the buffered values without touching the model.
        show_form(v, mode_pane, {});
        f.form_changed = false;
        f.form_type = form_none;
    } else if (!validate_shown_form(v) || save_refused(v, button) || !save_form(v, button)) {
        std::printf("%s", change_refused);
    } else {
        // A rename by the form's own save: the form goes on editing its element under the new id,
        // and a selection of it stays on it, so that the pane keeps the form.
        Renamed_element renamed;
        if (button == button_save_species || button == button_save_reaction ||
            button == button_save_compartment) {
            // The index is looked up under the old id before edited_id changes, because the last
            // rebuild knows only the old id. Adds leave `renamed` at its default.
            renamed = {index_of_element(v, f.edited_kind, f.edited_id), f.edit_id};
            f.edited_id = f.edit_id;
        }
        validate_shown_form(v); // shows the fields' new states: an added id is now taken
        f.form_changed = false;
        // Whether the element is present after the save is recorded, so that its later removal
        // closes the form.
        f.edited_in_model = edited_element_present(f, *v.model);
        // The rebuild runs after the fields are revalidated and the edited_* members are updated.
        v.rebuild_network(renamed);
        f.form_type = form_none;
    }
    v.redraw = true;
}

void Vistrel::on_species_field(Vistrel* owner, int id, std::string* text) {
    Text_request request;
    if (owner == nullptr || !answerable(id, text, request)) {
        return;
    }
    Vistrel& v = *owner;
    Species& s = v.forms.edit_species;
    // Here ids 3 and 4 are the formula and KEGG fields.
    switch (id) {
    case field_id:
        on_id_field(v, request, *text, mode_edit_species, mode_add_species, edited_species);
        return;
    case field_name:
        on_text_field(v, request, *text, s.name, mode_edit_species);
        return;
    case field_formula:
        on_text_field(v, request, *text, s.formula, mode_edit_species);
        return;
    case field_species_kegg:
        on_text_field(v, request, *text, s.kegg, mode_edit_species);
        return;
    default:
        return;
    }
}

void Vistrel::on_reaction_field(Vistrel* owner, int id, std::string* text) {
    Text_request request;
    if (owner == nullptr || !answerable(id, text, request)) {
        return;
    }
    Vistrel& v = *owner;
    Reaction& r = v.forms.edit_reaction;
    switch (id) {
    case field_id:
        on_id_field(v, request, *text, mode_edit_reaction, mode_add_reaction, edited_reaction);
        return;
    case field_name:
        on_text_field(v, request, *text, r.name, mode_edit_reaction);
        return;
    case field_reaction_kegg:
        on_text_field(v, request, *text, r.kegg, mode_edit_reaction);
        return;
    // Ids 3 and 4 are the upper and lower flux bounds on this form.
    case field_upper_bound:
        // Add Reaction carries the bound over: what it saves is shown.
        on_number_field(v, request, *text, r.upper_bound, true);
        return;
    case field_lower_bound:
        on_number_field(v, request, *text, r.lower_bound);
        return;
    case field_objective:
        on_number_field(v, request, *text, r.objective_coefficient);
        return;
    case field_k_equilibrium:
        on_number_field(v, request, *text, r.k_equilibrium);
        return;
    default:
        return;
    }
}

void Vistrel::on_compartment_field(Vistrel* owner, int id, std::string* text) {
    Text_request request;
    if (owner == nullptr || !answerable(id, text, request)) {
        return;
    }
    Vistrel& v = *owner;
    // The compartment form answers only its id and name fields; other ids are ignored.
    if (id == field_id) {
        on_id_field(v, request, *text, mode_edit_compartment, mode_add_compartment, edited_compartment);
    } else if (id == field_name) {
        on_text_field(v, request, *text, v.forms.edit_compartment.name, mode_edit_compartment);
    }
}
