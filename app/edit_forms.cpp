/*
 * Holds the helpers behind the edit forms. They track whether the edited element is still in the
 * model, read and format numbers typed into fields, and check ids. They offer species to add by
 * substring and build display entries and records from form values. Records copy the current
 * element and overwrite only the fields a form edits. New positions come either from a seeded
 * Mersenne Twister inside the view or from the mean of a reaction's species positions.
 */
#include "app/edit_forms.h"

#include "model/sbml_text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

bool edited_element_present(const Edit_forms& forms, const FBA_model& model) {
    // The kind picks the map to search; any other kind counts as absent.
    switch (forms.edited_kind) {
    case edited_species:
        return model.species.count(forms.edited_id) > 0;
    case edited_reaction:
        return model.reactions.count(forms.edited_id) > 0;
    case edited_compartment:
        return model.compartments.count(forms.edited_id) > 0;
    default:
        return false;
    }
}

bool edited_element_left(Edit_forms& forms, const FBA_model& model) {
    // Reports true only on the call where the element goes from present to absent. A second call
    // after it has left returns false.
    const bool was_present = forms.edited_in_model;
    forms.edited_in_model = edited_element_present(forms, model);
    return was_present && !forms.edited_in_model;
}

bool read_form_number(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    // Clearing errno first means a stale ERANGE from an earlier call cannot refuse this number.
    errno = 0;
    const double read = std::strtod(start, &end);
    // Only text with no number at all is refused; trailing characters are not checked, so "12abc"
    // reads as 12.
    if (end == start) {
        return false;
    }
    // Underflow sets ERANGE too, yet a subnormal result is a double like any other. Refused are
    // overflow (infinity) and a non-zero number that no double but zero represents.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) {
        return false;
    }
    value = read;
    return true;
}

std::string form_number_text(double value) {
    char buffer[400];
    // %f writes six decimals. 400 bytes hold even the largest double, which takes 309 integer
    // digits.
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

bool accept_form_number(const std::string& text, bool empty_keeps, double& value) {
    if (text.empty()) {
        // An empty field keeps the old value when empty_keeps is set and is refused otherwise.
        return empty_keeps;
    }
    // The field was filled with "%f": reading that back would round the stored value.
    if (text == form_number_text(value)) {
        // For example, a value of 0.1234567 shows as "0.123457"; untouched text keeps 0.1234567
        // instead of 0.123457.
        return true;
    }
    return read_form_number(text, value);
}

std::vector<std::string> list_lines(const std::vector<std::string>& entries) {
    std::vector<std::string> lines;
    for (const std::string& entry : entries) {
        // A tab line goes between entries, so {a, b} becomes {a, "\t", b}.
        if (!lines.empty()) {
            lines.push_back("\t");
        }
        lines.push_back(entry);
    }
    return lines;
}

bool id_taken(const FBA_model& model, const std::string& id) {
    // The model id blocks a new id only when it is non-empty.
    return (!model.model_id.empty() && id == model.model_id) || model.compartments.count(id) > 0 ||
           model.species.count(id) > 0 || model.reactions.count(id) > 0 || model.is_named_by_file(id);
}

bool form_id_acceptable(const std::string& id, bool id_exists, bool editing, const std::string& edited_id) {
    if (id.empty()) {
        return false;
    }
    // A file may hold an id that is not an SBML id; kept as it was, the user did not type it.
    if (editing && id == edited_id) {
        return true;
    }
    // Any other id must be a valid SBML id and not yet taken.
    return is_sbml_id(id) && !id_exists;
}

std::vector<std::string> offered_species(const FBA_model& model, const std::string& typed,
                                         const std::vector<Species_row>& rows) {
    std::vector<std::string> ids;
    // Fewer than two typed characters offer nothing.
    if (typed.size() < 2) {
        return ids;
    }
    for (const auto& entry : model.species) {
        const std::string& id = entry.first;
        const bool taken =
            std::any_of(rows.begin(), rows.end(), [&](const Species_row& row) { return row.first == id; });
        if (taken) {
            continue;
        }
        // A species matches when its id or its name contains the typed text, compared
        // case-sensitively.
        if (id.find(typed) != std::string::npos || entry.second.name.find(typed) != std::string::npos) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::string species_entry(const FBA_model& model, const std::string& id, const std::string& colour) {
    // For example, with id "atp" in compartment "c" named "cytosol" and species name "ATP", the
    // entry becomes "$" + colour + "atp [cytosol] - ATP".
    std::string entry = "$" + colour + id;
    const auto found = model.species.find(id);
    if (found == model.species.end()) {
        return entry;
    }
    const Species& species = found->second;
    if (!species.compartment.empty()) {
        const auto compartment = model.compartments.find(species.compartment);
        // Falls back to the raw compartment id when the model has no such compartment.
        entry += " [" +
                 (compartment != model.compartments.end() ? compartment->second.name : species.compartment) +
                 "]";
    }
    if (!species.name.empty()) {
        entry += " - " + species.name;
    }
    return entry;
}

std::map<std::string, double> rows_to_side(const std::vector<Species_row>& rows) {
    std::map<std::string, double> side;
    for (const Species_row& row : rows) {
        // emplace keeps the first row when a species appears twice.
        side.emplace(row.first, row.second);
    }
    return side;
}

bool rows_name_species(const FBA_model& model, const std::vector<Species_row>& rows) {
    return std::all_of(rows.begin(), rows.end(),
                       [&](const Species_row& row) { return model.species.count(row.first) > 0; });
}

Species edited_species_record(const Species& current, const Species& form) {
    // Starting from current keeps every field the form does not edit, such as the positions.
    Species record = current;
    record.name = form.name;
    record.formula = form.formula;
    record.kegg = form.kegg;
    record.compartment = form.compartment;
    record.boundary_condition = form.boundary_condition;
    return record;
}

Reaction edited_reaction_record(const Reaction& current, const Reaction& form) {
    Reaction record = current;
    record.name = form.name;
    record.reversible = form.reversible;
    record.lower_bound = form.lower_bound;
    record.upper_bound = form.upper_bound;
    record.objective_coefficient = form.objective_coefficient;
    record.k_equilibrium = form.k_equilibrium;
    record.kegg = form.kegg;
    record.genes = form.genes;
    record.reactants = form.reactants;
    record.products = form.products;
    return record;
}

Species new_species_record(const Species& form) {
    return edited_species_record(Species(), form);
}

Reaction new_reaction_record(const Reaction& form) {
    return edited_reaction_record(Reaction(), form);
}

Point random_canvas_point(const Point& view_centre, double view_width, const Canvas_rect& canvas,
                          std::uint32_t seed) {
    std::mt19937 twister(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // Both draws come in a fixed order, so one seed always gives the same point.
    const double u = uniform(twister);
    const double v = uniform(twister);
    // Without a canvas there is no aspect ratio: keep the point in a square.
    const double aspect = canvas.has_area() ? canvas.height() / canvas.width() : 1.0;
    // The point falls within 90% of the view around its centre. With width 100 and u = 1, x lies
    // 45 right of the centre, and y is spread by the canvas's height-to-width ratio.
    return {view_centre.first + (2.0 * u - 1.0) * view_width * 0.9 * 0.5,
            view_centre.second + (2.0 * v - 1.0) * view_width * 0.9 * aspect * 0.5};
}

std::uint32_t clock_seed() {
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(ticks.count()) & 0xffffffffULL);
}

bool mean_species_position(const FBA_model& model, const Reaction& reaction, Point& position,
                           Point& saved_position) {
    // At least two species entries are needed. Species missing from the model are skipped, and if
    // none is found the result is false.
    if (reaction.reactants.size() + reaction.products.size() < 2) {
        return false;
    }
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    int count = 0;
    for (const auto* side : {&reaction.reactants, &reaction.products}) {
        for (const auto& entry : *side) {
            const auto found = model.species.find(entry.first);
            if (found == model.species.end()) {
                continue;
            }
            sum[0] += found->second.position[0];
            sum[1] += found->second.position[1];
            sum[2] += found->second.saved_position[0];
            sum[3] += found->second.saved_position[1];
            ++count;
        }
    }
    if (count == 0) {
        return false;
    }
    // Both positions are plain means; species at (0,0) and (2,4) give (1,2).
    position = {sum[0] / count, sum[1] / count};
    saved_position = {sum[2] / count, sum[3] / count};
    return true;
}
