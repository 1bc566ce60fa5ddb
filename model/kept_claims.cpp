#include "model/kept_claims.h"

namespace {

template <typename Record>
void note_changes(const Claims<Record>& claims, const Kept_file::Record_list& list, int kind,
                  Id_changes& changes) {
    for (std::size_t position = 0; position < claims.at.size(); ++position) {
        if (const Entry<Record>* entry = claims.at[position]) {
            if (entry->first != entry->second.kept->id) {
                changes.renamed[kind][entry->second.kept->id] = entry->first;
            }
        } else {
            changes.gone[kind].insert(list.ids[position]);
        }
    }
}

// The id under which each element of the kept list last stood in a step done (the history's copies
// share the element), in last; null where no copy holds it.
template <typename Record>
void note_last_ids(const std::map<std::string, Record>& copies, const Kept_file& file,
                   std::vector<const std::string*>& last) {
    for (const auto& entry : copies) {
        const auto& kept = entry.second.kept;
        if (kept && kept->piece.text == file.text && kept->position < last.size()) {
            last[kept->position] = &entry.first;
        }
    }
}

// Whether the record under id was read from the file under id.
template <typename Record>
bool held_as_read(const std::map<std::string, Record>& records, const Kept_file& file,
                  const std::string& id) {
    const auto found = records.find(id);
    return found != records.end() && found->second.kept && found->second.kept->piece.text == file.text &&
           found->second.kept->id == id;
}

// Gives the gone elements of a kept list of kind the id math naming them is to name.
template <typename Record>
void name_gone(const FBA_model& model, const Kept_file& file, const Claims<Record>& claims, int kind,
               std::map<std::string, Record> Undo_record::*records, Id_changes& changes) {
    const Kept_file::Record_list& list = file.lists[kind];
    if (changes.gone[kind].empty()) {
        return;
    }
    std::vector<const std::string*> last(list.ids.size(), nullptr);
    // Records of a step come in the order they were made, steps in theirs: the last copy is the newest.
    for (const Undo_record& record : model.history) {
        if (record.step <= model.current_step) {
            note_last_ids(record.*records, file, last);
        }
    }
    const auto is_record = [&model](const std::string& id) {
        return model.compartments.count(id) != 0 || model.species.count(id) != 0 ||
               model.reactions.count(id) != 0;
    };
    // A record of another kind read under the same id (which SBML does not allow) is one the math
    // named as read too.
    const auto read_under = [&](const std::string& id) {
        return held_as_read(model.compartments, file, id) || held_as_read(model.species, file, id) ||
               held_as_read(model.reactions, file, id);
    };
    for (std::size_t position = 0; position < claims.at.size(); ++position) {
        if (claims.at[position] != nullptr) {
            continue;
        }
        const std::string& read = list.ids[position];
        std::string name = last[position] != nullptr ? *last[position] : read;
        // Only a change outside the history leaves a record under it: the math then names a new id.
        if (is_record(name) && !(name == read && read_under(read))) {
            const std::string stem = name;
            for (unsigned long number = 2;
                 is_record(name) || file.named_ids.count(name) != 0 || file.other_ids.count(name) != 0;
                 ++number) {
                name = stem + "_" + std::to_string(number);
            }
        }
        if (name != read) {
            changes.last_ids[kind][read] = std::move(name);
        }
    }
}

} // namespace

File_claims claim_file(const FBA_model& model, const Kept_file& file) {
    File_claims claims;
    claims.compartments = claim(model.compartments, file.lists[kind_compartment], file);
    claims.species = claim(model.species, file.lists[kind_species], file);
    claims.reactions = claim(model.reactions, file.lists[kind_reaction], file);
    note_changes(claims.compartments, file.lists[kind_compartment], kind_compartment, claims.changes);
    note_changes(claims.species, file.lists[kind_species], kind_species, claims.changes);
    note_changes(claims.reactions, file.lists[kind_reaction], kind_reaction, claims.changes);
    name_gone(model, file, claims.compartments, kind_compartment, &Undo_record::compartments, claims.changes);
    name_gone(model, file, claims.species, kind_species, &Undo_record::species, claims.changes);
    name_gone(model, file, claims.reactions, kind_reaction, &Undo_record::reactions, claims.changes);
    return claims;
}
