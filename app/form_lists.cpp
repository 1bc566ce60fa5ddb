// The forms' list fields and table cells: true/false, compartments, the reaction's species, genes.
#include "app/form_host.h"
#include "gui/text_request.h"

#include <string>
#include <vector>

namespace {

// The value a query shows: from the model's record of the edited element when it still exists.
template <typename Map>
const typename Map::mapped_type* edited_record(const Vistrel& v, const Map& records, int kind) {
    // Returns nullptr when the form edits another kind of element or the edited id is no longer in
    // the map. Callers then fall back to the form's buffer.
    if (v.forms.edited_kind != kind) {
        return nullptr;
    }
    const auto found = records.find(v.forms.edited_id);
    return found == records.end() ? nullptr : &found->second;
}

// Handles the item codes of a true/false list. item_filter fills the two coloured choices.
// item_query reports the current value. Items 0 and 1 choose true and false.
void on_true_false(Vistrel& v, std::vector<std::string>& items, int item, bool& flag, int edit_mode,
                   const bool* model_flag) {
    Edit_forms& f = v.forms;
    if (item == item_filter) {
        items = {"$" + active_entry_colour(v) + "true", "\t", "$" + blocked_entry_colour(v) + "false"};
    } else if (item == item_query) {
        if (shown_mode(v) == edit_mode) {
            // An edit form shows the model's stored value when the record exists, otherwise the
            // buffer.
            const bool value = model_flag != nullptr ? *model_flag : flag;
            items = {value ? "true" : "false"};
        } else {
            // A query from any other form, such as an add form, starts at false and resets the
            // buffer to match.
            items = {"false"};
            flag = false;
            f.form_changed = true;
        }
    } else if (item == 0 || item == 1) {
        flag = item == 0;
        f.form_changed = true;
        items = {flag ? "true" : "false"};
    }
    v.redraw = true;
}

// The entries of every compartment of the model, their ids appended to the choices.
void append_compartments(const Vistrel& v, std::vector<std::string>& entries,
                         std::vector<std::string>& choices, const std::string& left_out) {
    // An empty left_out skips nothing. A non-empty one drops that one compartment from the list.
    for (const auto& entry : v.model->compartments) {
        if (!left_out.empty() && entry.first == left_out) {
            continue;
        }
        choices.push_back(entry.first);
        // The entry reads "$colour id", with " - name" added only when the compartment has a name.
        // Choices and entries grow in step, so an entry index is also a choices index.
        std::string line = "$" + active_entry_colour(v) + entry.first;
        if (!entry.second.name.empty()) {
            line += " - " + entry.second.name;
        }
        entries.push_back(line);
    }
}

// Rows are numbered from 1. A cell one past the end adds a row of "" and 1.0. For a cell further
// out, has_entry stays false and only non-row actions run.
void on_species_cell(Vistrel& v, std::vector<Species_row>& rows, int row, std::vector<std::string>& items,
                     int item) {
    Edit_forms& f = v.forms;
    if (row < 1) {
        return;
    }
    if (static_cast<int>(rows.size()) < row) {
        rows.push_back({"", 1.0});
        f.form_changed = true;
    }
    const bool has_entry = static_cast<int>(rows.size()) >= row;
    // Removal drops the last row whatever row the cell is on.
    if (item == item_remove) {
        if (!rows.empty()) {
            rows.pop_back();
        }
        f.form_changed = true;
    } else if (item >= 0) {
        f.form_changed = true;
        if (has_entry && item < static_cast<int>(f.species_choices.size())) {
            rows[row - 1].first = f.species_choices[item];
            items = {rows[row - 1].first};
        }
    } else if (item == item_query) {
        if (shown_mode(v) == mode_edit_reaction) {
            items.clear();
            if (has_entry && !rows[row - 1].first.empty()) {
                items.push_back(rows[row - 1].first);
            }
        }
    } else if (item == item_filter && !items.empty()) {
        // If the typed text differs from the row's species, the row is emptied, so buffers_valid
        // fails until a listed species is picked. Example: a row holding "atp" with "at" typed
        // becomes "".
        f.form_changed = true;
        const std::string typed = items[0];
        f.species_choices.clear();
        items.clear();
        if (has_entry && rows[row - 1].first != typed) {
            rows[row - 1].first.clear(); // the text no longer names the row's species
        }
        std::vector<std::string> entries;
        // species_choices is rebuilt in the same order as the entries, so the item index of a
        // later pick finds the right id.
        for (const std::string& id : offered_species(*v.model, typed, rows)) {
            f.species_choices.push_back(id);
            entries.push_back(species_entry(*v.model, id, active_entry_colour(v)));
        }
        items = list_lines(entries);
    }
    v.redraw = true;
}

void on_stoichiometry_cell(Vistrel& v, std::vector<Species_row>& rows, int row, std::string& io) {
    // Query returns the row's value only in the reaction edit form; otherwise it returns "1.0",
    // the default of a new row.
    const Text_request request = decode_text_request(row, io);
    const bool has_entry = row >= 1 && static_cast<int>(rows.size()) >= row;
    if (request.kind == Text_request_kind::query) {
        io =
            shown_mode(v) == mode_edit_reaction && has_entry ? form_number_text(rows[row - 1].second) : "1.0";
    } else if (request.kind == Text_request_kind::validate) {
        // Parsing starts from the row's current value. Rejected text leaves the row unchanged and
        // replies reply_invalid.
        double value = has_entry ? rows[row - 1].second : 1.0;
        if (!has_entry || !accept_form_number(request.text, false, value)) {
            io = reply_invalid;
            return;
        }
        rows[row - 1].second = value;
        v.forms.form_changed = true;
        io = reply_valid;
    }
}

} // namespace

void Vistrel::on_boundary_condition(Vistrel* owner, int, std::vector<std::string>* items, int item, bool*) {
    if (owner == nullptr || items == nullptr) {
        return;
    }
    // Passing the model's record makes the edit form show the stored boundary condition rather
    // than a stale buffer.
    const Species* record = edited_record(*owner, owner->model->species, edited_species);
    on_true_false(*owner, *items, item, owner->forms.edit_species.boundary_condition, mode_edit_species,
                  record != nullptr ? &record->boundary_condition : nullptr);
}

void Vistrel::on_reversible(Vistrel* owner, int, std::vector<std::string>* items, int item, bool*) {
    if (owner == nullptr || items == nullptr) {
        return;
    }
    const Reaction* record = edited_record(*owner, owner->model->reactions, edited_reaction);
    on_true_false(*owner, *items, item, owner->forms.edit_reaction.reversible, mode_edit_reaction,
                  record != nullptr ? &record->reversible : nullptr);
}

void Vistrel::on_species_compartment(Vistrel* owner, int, std::vector<std::string>* items, int item, bool*) {
    if (owner == nullptr || items == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    Edit_forms& f = v.forms;
    // Filter rebuilds compartment_choices from every compartment in the model, with none left out.
    if (item == item_filter) {
        f.compartment_choices.clear();
        std::vector<std::string> entries;
        append_compartments(v, entries, f.compartment_choices, "");
        *items = list_lines(entries);
    } else if (item == item_query) {
        // Only the species edit form reports a compartment: the record's value, else the buffer's.
        // An empty id, and every add form, show "none".
        std::string value = "none";
        if (shown_mode(v) == mode_edit_species) {
            const Species* record = edited_record(v, v.model->species, edited_species);
            const std::string& id = record != nullptr ? record->compartment : f.edit_species.compartment;
            if (!id.empty()) {
                value = id;
            }
        }
        items->push_back(value);
    } else if (item >= 0 && item < static_cast<int>(f.compartment_choices.size())) {
        const std::string& id = f.compartment_choices[item];
        *items = {id};
        if (v.model->compartments.count(id) > 0) {
            f.form_changed = true;
            f.edit_species.compartment = id;
        }
    }
    v.redraw = true;
}

void Vistrel::on_outside_compartment(Vistrel* owner, int, std::vector<std::string>* items, int item, bool*) {
    if (owner == nullptr || items == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    Edit_forms& f = v.forms;
    const bool editing = shown_mode(v) == mode_edit_compartment;
    if (item == item_filter) {
        // Choice 0 is the empty id shown as "none", so picking it clears the outside compartment.
        f.compartment_choices = {""};
        std::vector<std::string> entries = {"$" + active_entry_colour(v) + "none"};
        // When editing a compartment, it is left out of its own list, so it cannot be chosen as
        // its own outside.
        const bool leave_out = editing && f.edited_kind == edited_compartment;
        append_compartments(v, entries, f.compartment_choices, leave_out ? f.edited_id : "");
        *items = list_lines(entries);
    } else if (item == item_query) {
        std::string value = "none";
        if (editing) {
            const Compartment* record = edited_record(v, v.model->compartments, edited_compartment);
            const std::string& id = record != nullptr ? record->outside : f.edit_compartment.outside;
            if (!id.empty()) {
                value = id;
            }
        }
        *items = {value};
    } else if (item >= 0 && item < static_cast<int>(f.compartment_choices.size())) {
        // The pick is stored even if it is "". The reply shows "none" for that case.
        f.form_changed = true;
        f.edit_compartment.outside = f.compartment_choices[item];
        *items = {f.edit_compartment.outside.empty() ? "none" : f.edit_compartment.outside};
    }
    v.redraw = true;
}

void Vistrel::on_reactant_list(Vistrel* owner, int id, std::vector<std::string>* items, int item, bool*) {
    if (owner != nullptr && items != nullptr) {
        on_species_cell(*owner, owner->forms.reactant_rows, id, *items, item);
    }
}

void Vistrel::on_product_list(Vistrel* owner, int id, std::vector<std::string>* items, int item, bool*) {
    if (owner != nullptr && items != nullptr) {
        on_species_cell(*owner, owner->forms.product_rows, id, *items, item);
    }
}

void Vistrel::on_reactant_stoichiometry(Vistrel* owner, int id, std::string* text) {
    if (owner != nullptr && text != nullptr) {
        on_stoichiometry_cell(*owner, owner->forms.reactant_rows, id, *text);
    }
}

void Vistrel::on_product_stoichiometry(Vistrel* owner, int id, std::string* text) {
    if (owner != nullptr && text != nullptr) {
        on_stoichiometry_cell(*owner, owner->forms.product_rows, id, *text);
    }
}

void Vistrel::on_gene_field(Vistrel* owner, int id, std::string* text) {
    // Gene cells follow the species rows' rules: numbered from 1, growing by one row at a time,
    // and removal drops the last row.
    if (owner == nullptr || text == nullptr || id < 1) {
        return;
    }
    Vistrel& v = *owner;
    Edit_forms& f = v.forms;
    if (static_cast<int>(f.gene_rows.size()) < id) {
        f.gene_rows.emplace_back();
        f.form_changed = true;
    }
    const bool has_entry = static_cast<int>(f.gene_rows.size()) >= id;
    const Text_request request = decode_text_request(id, *text);
    if (request.kind == Text_request_kind::remove) {
        if (!f.gene_rows.empty()) {
            f.gene_rows.pop_back();
        }
        f.form_changed = true;
    } else if (request.kind == Text_request_kind::validate) {
        // Empty text is rejected so no gene row stays blank. The same rule is checked by
        // buffers_valid.
        if (request.text.empty() || !has_entry) {
            *text = reply_invalid;
        } else {
            f.gene_rows[id - 1] = request.text;
            f.form_changed = true;
            *text = reply_valid;
        }
    } else if (request.kind == Text_request_kind::query) {
        // Only the reaction edit form shows a stored gene. Otherwise the text is returned as it
        // came in.
        if (shown_mode(v) == mode_edit_reaction && has_entry && !f.gene_rows[id - 1].empty()) {
            *text = f.gene_rows[id - 1];
        }
    }
    v.redraw = true;
}
