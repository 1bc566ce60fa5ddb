/*
 * Builds the search field's drop-down and maps a picked entry back to an element index. on_search
 * is the widget callback, and it handles two cases. A non-empty item list carries the typed text;
 * it is replaced by the entries while search_choices is refilled alongside. An empty list with an
 * item index is a pick: the id is looked up in search_choices and the searched element is set.
 * Both lookups walk reactions first, then species, skipping hidden ones, so their orders agree.
 */
#include "app/search.h"

#include "app/vistrel.h"
#include "gui/colour_key.h"

void search_entries(const FBA_model& model, const std::string& text, const std::string& reaction_colour,
                    const std::string& species_colour, std::vector<std::string>& choices,
                    std::vector<std::string>& entries) {
    choices.clear();
    entries.clear();
    // One character or none leaves both outputs empty.
    if (text.size() < 2) {
        return;
    }
    // A plain, case-sensitive substring test against either the id or the name.
    auto holds = [&](const std::string& id, const std::string& name) {
        return id.find(text) != std::string::npos || name.find(text) != std::string::npos;
    };
    for (const auto& [id, reaction] : model.reactions) {
        if (reaction.hidden || !holds(id, reaction.name)) {
            continue;
        }
        choices.push_back(id);
        // Each match pushes its entry and then a "\t" separator, so entries holds two lines per
        // choice. For example, matches a and b give [a, "\t", b, "\t"] before the final pop.
        entries.push_back("$" + reaction_colour + id + " - " + reaction.name);
        entries.push_back("\t");
    }
    for (const auto& [id, species] : model.species) {
        if (species.hidden || !holds(id, species.name)) {
            continue;
        }
        std::string entry = "$" + species_colour + id;
        // The compartment's name is added in brackets only when the species names a compartment
        // that the model actually has.
        const auto compartment = model.compartments.find(species.compartment);
        if (!species.compartment.empty() && compartment != model.compartments.end()) {
            entry += " [" + compartment->second.name + "]";
        }
        if (!species.name.empty()) {
            entry += " - " + species.name;
        }
        choices.push_back(id);
        entries.push_back(entry);
        entries.push_back("\t");
    }
    // Drops the trailing separator, so the list never ends with "\t".
    if (!entries.empty()) {
        entries.pop_back();
    }
}

// Hidden records neither match nor advance the index. For example, with visible R1, hidden R2 and
// species S1, S1 gets index 1.
int search_element_index(const FBA_model& model, const std::string& id) {
    int index = 0;
    for (const auto& [key, reaction] : model.reactions) {
        if (reaction.hidden) {
            continue;
        }
        if (key == id) {
            return index;
        }
        ++index;
    }
    for (const auto& [key, species] : model.species) {
        if (species.hidden) {
            continue;
        }
        if (key == id) {
            return index;
        }
        ++index;
    }
    return -1;
}

void Vistrel::on_search(Vistrel* owner, int, std::vector<std::string>* items, int item, bool*) {
    if (owner == nullptr || items == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    if (!items->empty()) {
        // The text is copied out before clear, because the same list is then refilled with the
        // entries.
        const std::string text = items->front();
        items->clear();
        search_entries(*v.model, text, colour_markup(v.drawing.blocked_species_colour),
                       colour_markup(v.drawing.active_species_colour), v.search.search_choices, *items);
    } else if (item >= 0) {
        // An index past the last offer changes nothing and leaves the list empty.
        if (static_cast<std::size_t>(item) < v.search.search_choices.size()) {
            const std::string id = v.search.search_choices[static_cast<std::size_t>(item)];
            items->assign(1, id);
            const int index = search_element_index(*v.model, id);
            if (index >= 0) {
                v.selection.searched = index;
            }
        }
    } else if (item == -1) {
        v.selection.searched = -1;
    }
    // Every call with an owner and a list asks for a redraw, even when nothing changed.
    v.redraw = true;
}
