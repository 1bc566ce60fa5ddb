/*
 * Takes compartments, species and reactions out of the model and keeps what it takes in undo
 * records in history. Each public method first calls truncate_history when new_action is set. A
 * purge takes species together with every reaction that uses them. remove_species and its variants
 * keep those reactions, drop only their terms for the removed species, and save each reaction's
 * earlier copy in a changed record of the same step. Removals that also change records open a step
 * with open_step and add the second record with append_to_step. purge_record can refill the last
 * record instead of opening a new one.
 */
#include "model/fba_model.h"

#include <cstdio>

namespace {

// True when id is among the reaction's reactants or products, whatever its coefficient.
bool uses_species(const Reaction& reaction, const std::string& id) {
    return reaction.reactants.count(id) > 0 || reaction.products.count(id) > 0;
}

} // namespace

// Gives the index of the history record a purge fills. Without reuse, or with no history yet, a
// new removal step is opened. With reuse, revision_ is bumped and the last record becomes a
// removal record stamped with current_step, so the new removals join whatever it already holds.
std::size_t FBA_model::purge_record(bool reuse_last_record, const char* warning) {
    if (!reuse_last_record || history.empty()) {
        return open_step(record_removed);
    }
    ++revision_;
    Undo_record& last = history.back();
    // A record of another kind than removed or unset gets a warning on stdout, but it is taken
    // over all the same.
    if (last.kind != record_removed && last.kind != record_unset) {
        std::fputs(warning, stdout);
    }
    last.kind = record_removed;
    last.step = current_step;
    return history.size() - 1;
}

// Moves each listed reaction from the model into history[record]; ids that name no reaction are
// skipped.
void FBA_model::take_reactions(const std::vector<std::string>& ids, std::size_t record) {
    for (const std::string& id : ids) {
        auto it = reactions.find(id);
        if (it == reactions.end()) {
            continue;
        }
        // map::insert leaves an entry the record already has, so a reaction taken twice into one
        // reused record keeps its first copy.
        history[record].reactions.insert(*it);
        reactions.erase(it);
    }
}

// For each listed species still in the model, moves every reaction that names it and then the
// species itself, so no reaction left behind names a removed species. Ids not found are skipped.
void FBA_model::take_species_with_reactions(const std::vector<std::string>& ids, std::size_t record) {
    for (const std::string& id : ids) {
        auto found = species.find(id);
        if (found == species.end()) {
            continue;
        }
        // A reaction shared by two listed species is taken with the first; the second no longer
        // finds it.
        for (auto it = reactions.begin(); it != reactions.end();) {
            if (uses_species(it->second, id)) {
                history[record].reactions.insert(*it);
                it = reactions.erase(it);
            } else {
                ++it;
            }
        }
        history[record].species.insert(*found);
        species.erase(found);
    }
}

// Removes the species but keeps their reactions. A removal record takes the species, then a
// changed record in the same step takes each affected reaction before its terms for them are
// erased.
void FBA_model::strip_species(const std::vector<std::string>& ids) {
    const std::size_t removed = open_step(record_removed);
    for (const std::string& id : ids) {
        auto found = species.find(id);
        if (found == species.end()) {
            continue;
        }
        history[removed].species.insert(*found);
        species.erase(found);
    }

    // The changed record is opened after the species are gone, so it holds only reactions.
    const std::size_t changed = append_to_step(record_changed);
    for (const std::string& id : ids) {
        for (auto& entry : reactions) {
            if (!uses_species(entry.second, id)) {
                continue;
            }
            // The first copy is the reaction as it was before this step.
            history[changed].reactions.insert(entry);
            entry.second.reactants.erase(id);
            entry.second.products.erase(id);
        }
    }
}

// Returns the number of ids asked for, ids that name no reaction included. An empty list opens no
// record.
int FBA_model::purge_reactions(const std::vector<std::string>& ids, bool new_action, bool reuse_last_record) {
    if (new_action) {
        truncate_history();
    }
    if (ids.empty()) {
        return 0;
    }
    const std::size_t record = purge_record(
        reuse_last_record,
        "\n\nWarning! FBA_model::purge_reactions trying to write over save of different type!\n\n");
    take_reactions(ids, record);
    return static_cast<int>(ids.size());
}

int FBA_model::purge_species(const std::vector<std::string>& ids, bool new_action, bool reuse_last_record) {
    if (new_action) {
        truncate_history();
    }
    if (ids.empty()) {
        return 0;
    }
    const std::size_t record = purge_record(
        reuse_last_record,
        "\n\nWarning! FBA_model::purge_species trying to write over save of different type!\n\n");
    // Each reaction using one of the species goes into the same record.
    take_species_with_reactions(ids, record);
    return static_cast<int>(ids.size());
}

// Purges every reaction with neither reactants nor products.
int FBA_model::purge_empty_reactions(bool new_action) {
    if (new_action) {
        truncate_history();
    }
    std::vector<std::string> ids;
    for (const auto& entry : reactions) {
        if (entry.second.reactants.empty() && entry.second.products.empty()) {
            ids.push_back(entry.first);
        }
    }
    // History is already truncated here, so purge_reactions is not asked to do it again. Without
    // reuse it opens a step of its own, and with no such reactions it opens none.
    return purge_reactions(ids, false, false);
}

int FBA_model::purge_orphan_species(bool new_action) {
    if (new_action) {
        truncate_history();
    }
    // Every species starts as an orphan, and a term in any reaction clears its flag. Terms naming
    // ids that are not species are ignored and not added.
    std::map<std::string, bool> orphan;
    for (const auto& entry : species) {
        orphan.emplace(entry.first, true);
    }
    for (const auto& entry : reactions) {
        for (const auto& side : {&entry.second.reactants, &entry.second.products}) {
            for (const auto& term : *side) {
                auto it = orphan.find(term.first);
                if (it != orphan.end()) {
                    it->second = false;
                }
            }
        }
    }

    int count = 0;
    for (const auto& entry : orphan) {
        count += entry.second ? 1 : 0;
    }
    // No orphans means no step is opened.
    if (count == 0) {
        return 0;
    }
    const std::size_t record = open_step(record_removed);
    for (auto it = species.begin(); it != species.end();) {
        // orphan holds every species id, so operator[] here never adds an entry.
        if (orphan[it->first]) {
            history[record].species.insert(*it);
            it = species.erase(it);
        } else {
            ++it;
        }
    }
    return count;
}

// method picks which of the three blocked flags counts. Any other value returns 0 before history
// is touched.
int FBA_model::purge_flagged(int method, bool new_action) {
    if (method < 0 || method > 2) {
        return 0;
    }
    if (new_action) {
        truncate_history();
    }
    std::vector<std::string> flagged_species;
    std::vector<std::string> flagged_reactions;
    for (const auto& entry : species) {
        if (entry.second.blocked[method]) {
            flagged_species.push_back(entry.first);
        }
    }
    for (const auto& entry : reactions) {
        if (entry.second.blocked[method]) {
            flagged_reactions.push_back(entry.first);
        }
    }
    if (flagged_species.empty() && flagged_reactions.empty()) {
        return 0;
    }
    const std::size_t record = open_step(record_removed);
    // Species go first, with every reaction using them, and take_reactions then skips flagged
    // reactions already taken. The count is the number of flagged species plus flagged reactions.
    take_species_with_reactions(flagged_species, record);
    take_reactions(flagged_reactions, record);
    return static_cast<int>(flagged_species.size() + flagged_reactions.size());
}

int FBA_model::remove_species(const std::vector<std::string>& ids, bool new_action) {
    if (new_action) {
        truncate_history();
    }
    if (ids.empty()) {
        return 0;
    }
    strip_species(ids);
    return static_cast<int>(ids.size());
}

int FBA_model::remove_compartment_species(const std::string& text, bool new_action) {
    if (new_action) {
        truncate_history();
    }
    // Matches text against each compartment's id or its name and takes the first match in id
    // order.
    auto compartment = compartments.begin();
    while (compartment != compartments.end() && compartment->first != text &&
           compartment->second.name != text) {
        ++compartment;
    }
    // An unmatched text, or a match with an empty id, returns 0 and records no step.
    if (compartment == compartments.end() || compartment->first.empty()) {
        return 0;
    }
    std::vector<std::string> ids;
    for (const auto& entry : species) {
        if (entry.second.compartment == compartment->first) {
            ids.push_back(entry.first);
        }
    }
    // The step is recorded even for an empty compartment.
    strip_species(ids);
    return static_cast<int>(ids.size());
}

// Clears the compartment from every species in it and from every compartment whose outside it is,
// saving their prior copies in a changed record. The compartment itself then goes to a removed
// record in the same step. An empty or unknown id returns false.
bool FBA_model::remove_compartment(const std::string& id, bool new_action) {
    if (new_action) {
        truncate_history();
    }
    if (id.empty() || compartments.count(id) == 0) {
        return false;
    }
    const std::size_t changed = open_step(record_changed);
    for (auto& entry : species) {
        if (entry.second.compartment == id) {
            history[changed].species.insert(entry);
            entry.second.compartment.clear();
        }
    }
    for (auto& entry : compartments) {
        if (entry.second.outside == id) {
            history[changed].compartments.insert(entry);
            entry.second.outside.clear();
        }
    }
    const std::size_t removed = append_to_step(record_removed);
    auto found = compartments.find(id);
    history[removed].compartments.insert(*found);
    compartments.erase(found);
    return true;
}

int FBA_model::remove_species_by_pattern(const std::string& text, int mode, bool new_action) {
    if (new_action) {
        truncate_history();
    }
    // Species that match go as in remove_species: their reactions stay and lose the terms for
    // them.
    const std::vector<std::string> ids = find_species_by_pattern(text, mode);
    if (ids.empty()) {
        return 0;
    }
    strip_species(ids);
    return static_cast<int>(ids.size());
}

// Keeps only the largest connected part of the graph in which each reaction is joined to the ids
// its terms name, and removes the rest. Returns how many reactions and species are left.
int FBA_model::keep_largest_cluster(bool new_action) {
    if (new_action) {
        truncate_history();
    }
    // A reaction and a species with the same id are one node.
    std::map<std::string, std::set<std::string>> neighbours;
    // Every reaction, every species and every id a term names is a node with label 0 until it is
    // labelled. A term naming no species still joins the graph.
    std::map<std::string, int> labels;
    for (const auto& entry : reactions) {
        neighbours[entry.first];
        labels.emplace(entry.first, 0);
    }
    for (const auto& entry : species) {
        neighbours[entry.first];
        labels.emplace(entry.first, 0);
    }
    for (const auto& entry : reactions) {
        for (const auto& side : {&entry.second.reactants, &entry.second.products}) {
            for (const auto& term : *side) {
                neighbours[entry.first].insert(term.first);
                neighbours[term.first].insert(entry.first);
                labels.emplace(term.first, 0);
            }
        }
    }

    // Labels are handed out from 1 in id order. Each node still at 0 starts a new label, which
    // label_id_component is given together with the graph.
    int last_label = 0;
    for (auto& entry : labels) {
        if (entry.second == 0) {
            label_id_component(entry.first, ++last_label, neighbours, labels);
        }
    }
    // With no nodes at all, nothing is removed.
    if (last_label == 0) {
        return 0;
    }
    std::vector<int> sizes(last_label + 1, 0);
    for (const auto& entry : labels) {
        ++sizes[entry.second];
    }
    // Ties go to the lower label: with sizes 3, 5 and 5 for labels 1 to 3, label 2 is kept.
    int largest = 1;
    for (int label = 2; label <= last_label; ++label) {
        if (sizes[label] > sizes[largest]) {
            largest = label;
        }
    }

    std::vector<std::string> reaction_ids;
    std::vector<std::string> species_ids;
    for (const auto& entry : labels) {
        if (entry.second == largest) {
            continue;
        }
        // A node that is both a reaction and a species takes both out.
        if (reactions.count(entry.first) > 0) {
            reaction_ids.push_back(entry.first);
        }
        if (species.count(entry.first) > 0) {
            species_ids.push_back(entry.first);
        }
    }
    // Reactions open the step, and species, with any reaction still using them, join that step.
    // They open it only when no reaction was removed, so the whole pruning is a single step.
    bool opened = false;
    if (!reaction_ids.empty()) {
        take_reactions(reaction_ids, open_step(record_removed));
        opened = true;
    }
    if (!species_ids.empty()) {
        take_species_with_reactions(species_ids,
                                    opened ? append_to_step(record_removed) : open_step(record_removed));
    }
    return static_cast<int>(reactions.size() + species.size());
}
