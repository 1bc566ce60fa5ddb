/*
 * Keeps FBA_model's edit history: each set operation drops the steps past current_step, then
 * appends added, removed and changed copies of records that share one step number, and undo and
 * redo replay every record of that step. Records are appended in the order they were made, so undo
 * walks them newest first and redo oldest first. Every appended record and every undo or redo
 * bumps revision_, so is_named_by_file works its ids out again. The view state (hidden, position,
 * blocked) never travels through the history: a copy leaving or entering the model takes over the
 * live one's.
 */
#include "model/fba_model.h"

#include <cstdio>
#include <utility>

namespace {

const char* const changed_missing = "\nWarning! In FBA_model::undo - could not find changed element!!\n\n";

// The view state stays with the model: a copy that leaves or enters the history takes it over.
template <typename Record> void take_view_state(Record& stored, const Record& live) {
    stored.hidden = live.hidden;
    stored.saved_hidden = live.saved_hidden;
    stored.position = live.position;
    stored.saved_position = live.saved_position;
    stored.blocked = live.blocked;
}

// Compartments have no view state, so nothing moves.
void take_view_state(Compartment&, const Compartment&) {}

template <typename Map> void insert_all(Map& live, const Map& stored) {
    for (const auto& entry : stored) {
        // insert never overwrites: an id already live keeps the live record and the stored copy is
        // ignored.
        live.insert(entry);
    }
}

template <typename Map> void erase_all(Map& live, Map& stored) {
    for (auto& entry : stored) {
        auto it = live.find(entry.first);
        if (it == live.end()) {
            continue;
        }
        // The stored copy takes the view state as it is when the element leaves, so a later insert
        // brings the element back looking as it did then.
        take_view_state(entry.second, it->second);
        live.erase(it);
    }
}

// A changed record holds the other version of its elements, so one exchange serves undo and redo.
template <typename Map> void exchange_all(Map& live, Map& stored) {
    for (auto& entry : stored) {
        auto it = live.find(entry.first);
        if (it == live.end()) {
            std::fputs(changed_missing, stdout);
            continue;
        }
        // Once the stored copy holds the live view state, the swap hands it back to the model, so
        // only the data fields change places.
        take_view_state(entry.second, it->second);
        std::swap(entry.second, it->second);
    }
}

// Moves the entry old_id of a stoichiometry map to new_id; erasing before inserting keeps the
// entry when the two ids are equal.
void rename_entry(std::map<std::string, double>& entries, const std::string& old_id,
                  const std::string& new_id) {
    auto node = entries.extract(old_id);
    if (node.empty()) {
        return;
    }
    node.key() = new_id;
    entries.insert(std::move(node));
}

// An edit of an element read from a file is written from what the file gave it, whatever the
// caller built the new record from.
template <typename Record> void take_kept(Record& edited, const Record& old) {
    if (!edited.kept) {
        edited.kept = old.kept;
    }
}

// Example: old "A" known and new "A" present gives false (same record); old unknown and new "A"
// present gives true; old "A" and new "B" present gives true.
bool id_taken(bool old_known, const std::string& old_id, const std::string& new_id, bool new_known) {
    return new_known && (!old_known || old_id != new_id);
}

} // namespace

std::size_t FBA_model::open_step(int kind) {
    // current_step moves first, so the new record carries the step it opens.
    ++current_step;
    return append_to_step(kind);
}

std::size_t FBA_model::append_to_step(int kind) {
    // Each appended record counts as a change of the records for is_named_by_file.
    ++revision_;
    history.emplace_back();
    Undo_record& record = history.back();
    record.kind = kind;
    record.step = current_step;
    return history.size() - 1;
}

void FBA_model::truncate_history() {
    // This finds the first record whose step lies past current_step, then drops it and everything
    // after it, so no redoable step survives a new edit.
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (it->step > current_step) {
            // The state last saved is then gone from the history.
            if (saved_step_ > current_step) {
                saved_reachable_ = false;
            }
            history.erase(it, history.end());
            return;
        }
    }
}

bool FBA_model::set_compartment(const std::string& old_id, const std::string& new_id,
                                Compartment compartment) {
    const bool old_known = !old_id.empty() && compartments.count(old_id) > 0;
    if (id_taken(old_known, old_id, new_id, compartments.count(new_id) > 0)) {
        std::fputs("\nWarning! FBA_model::set_compartment - the new id names another compartment, nothing "
                   "changed!\n\n",
                   stdout);
        return false;
    }
    truncate_history();
    if (!old_known) {
        // The history keeps its own copy; the model gets the moved original.
        history[open_step(record_added)].compartments.emplace(new_id, compartment);
        compartments.emplace(new_id, std::move(compartment));
        return true;
    }

    // A rename is three records in one step: changed (references), removed (old id), added (new
    // id). Undo walks them in reverse: it erases new_id, puts old_id back, then swaps the
    // references back.
    take_kept(compartment, compartments.at(old_id));
    const std::size_t changed = open_step(record_changed);
    for (auto& entry : species) {
        if (entry.second.compartment == old_id) {
            // The copy is stored before the species is repointed, so the changed record holds the
            // version undo needs.
            history[changed].species.insert(entry);
            entry.second.compartment = new_id;
        }
    }
    for (auto& entry : compartments) {
        // Nested compartments name their parent through outside, so they are repointed along with
        // the species.
        if (entry.second.outside == old_id) {
            history[changed].compartments.insert(entry);
            entry.second.outside = new_id;
        }
    }

    const std::size_t removed = append_to_step(record_removed);
    auto old_entry = compartments.find(old_id);
    history[removed].compartments.insert(*old_entry);
    compartments.erase(old_entry);

    const std::size_t added = append_to_step(record_added);
    history[added].compartments.emplace(new_id, compartment);
    compartments.emplace(new_id, std::move(compartment));
    return true;
}

bool FBA_model::set_reaction(const std::string& old_id, const std::string& new_id, Reaction reaction) {
    const bool old_known = !old_id.empty() && reactions.count(old_id) > 0;
    if (id_taken(old_known, old_id, new_id, reactions.count(new_id) > 0)) {
        std::fputs(
            "\nWarning! FBA_model::set_reaction - the new id names another reaction, nothing changed!\n\n",
            stdout);
        return false;
    }
    truncate_history();
    // The reaction is removed and added again, with no changed record: only the reactions'
    // stoichiometry maps name other records, and none names a reaction.
    if (old_known) {
        take_kept(reaction, reactions.at(old_id));
        const std::size_t removed = open_step(record_removed);
        auto old_entry = reactions.find(old_id);
        history[removed].reactions.insert(*old_entry);
        reactions.erase(old_entry);
        history[append_to_step(record_added)].reactions.emplace(new_id, reaction);
    } else {
        history[open_step(record_added)].reactions.emplace(new_id, reaction);
    }
    reactions.emplace(new_id, std::move(reaction));
    return true;
}

bool FBA_model::set_species(const std::string& old_id, const std::string& new_id, Species species_record) {
    const bool old_known = !old_id.empty() && species.count(old_id) > 0;
    if (id_taken(old_known, old_id, new_id, species.count(new_id) > 0)) {
        std::fputs(
            "\nWarning! FBA_model::set_species - the new id names another species, nothing changed!\n\n",
            stdout);
        return false;
    }
    truncate_history();
    if (!old_known) {
        history[open_step(record_added)].species.emplace(new_id, species_record);
        species.emplace(new_id, std::move(species_record));
        return true;
    }

    take_kept(species_record, species.at(old_id));
    const std::size_t changed = open_step(record_changed);
    for (auto& entry : reactions) {
        Reaction& reaction = entry.second;
        // Only reactions that name the species get a copy in the changed record; the others stay
        // out of the history.
        if (reaction.reactants.count(old_id) == 0 && reaction.products.count(old_id) == 0) {
            continue;
        }
        history[changed].reactions.insert(entry);
        rename_entry(reaction.reactants, old_id, new_id);
        rename_entry(reaction.products, old_id, new_id);
    }

    const std::size_t removed = append_to_step(record_removed);
    auto old_entry = species.find(old_id);
    history[removed].species.insert(*old_entry);
    species.erase(old_entry);

    const std::size_t added = append_to_step(record_added);
    history[added].species.emplace(new_id, species_record);
    species.emplace(new_id, std::move(species_record));
    return true;
}

namespace {

// Undoing an added record takes its elements out and undoing a removed one puts them back;
// redoing does the opposite. Changed records swap their copies with the model's either way.
void apply_record(FBA_model& model, Undo_record& record, bool undoing) {
    // Example: undoing an added record erases its elements; redoing a removed record erases them
    // too.
    if (record.kind == record_changed) {
        exchange_all(model.compartments, record.compartments);
        exchange_all(model.species, record.species);
        exchange_all(model.reactions, record.reactions);
    } else if (record.kind == (undoing ? record_removed : record_added)) {
        insert_all(model.compartments, record.compartments);
        insert_all(model.species, record.species);
        insert_all(model.reactions, record.reactions);
    } else if (record.kind == (undoing ? record_added : record_removed)) {
        erase_all(model.compartments, record.compartments);
        erase_all(model.species, record.species);
        erase_all(model.reactions, record.reactions);
    }
}

} // namespace

void FBA_model::undo() {
    // With current_step at -1, every step is already undone.
    if (history.empty() || current_step < 0) {
        return;
    }
    ++revision_;
    // Newest first, so the records of a step are undone in the reverse order of their making.
    for (std::size_t i = history.size(); i-- > 0;) {
        if (history[i].step == current_step) {
            apply_record(*this, history[i], true);
        }
    }
    --current_step;
}

void FBA_model::redo() {
    // current_step already at the last record's step means there is nothing left to redo.
    if (history.empty() || current_step >= history.back().step) {
        return;
    }
    ++revision_;
    const int step = current_step + 1;
    // Oldest first, so a rename's changed, removed and added records replay in the order they were
    // made.
    for (Undo_record& record : history) {
        if (record.step == step) {
            apply_record(*this, record, false);
        }
    }
    current_step = step;
}
