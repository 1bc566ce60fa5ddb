#pragma once

#include "model/fba_model.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// Which record now holds each element a model's file gave it. An element belongs to the record that
// was read from it, under whatever id that record has now: an element whose record is gone stays
// gone, whatever record takes its id later.

template <typename Record> using Entry = std::pair<const std::string, Record>;

// The record that holds each element of a kept list (null for those gone), and the records that
// hold none (new ones, in map order).
template <typename Record> struct Claims {
    std::vector<const Entry<Record>*> at;
    std::vector<const Entry<Record>*> fresh;
};

template <typename Record>
Claims<Record> claim(const std::map<std::string, Record>& records, const Kept_file::Record_list& list,
                     const Kept_file& file) {
    Claims<Record> claims;
    claims.at.assign(list.items.size(), nullptr);
    const auto ours = [&](const Entry<Record>& entry) {
        const auto& kept = entry.second.kept;
        return kept && kept->piece.text == file.text && kept->position < claims.at.size();
    };
    // A record under the id it was read with first; one that took its element over after a rename next.
    for (const bool same_id : {true, false}) {
        for (const auto& entry : records) {
            if (ours(entry) && (entry.first == entry.second.kept->id) == same_id &&
                claims.at[entry.second.kept->position] == nullptr) {
                claims.at[entry.second.kept->position] = &entry;
            }
        }
    }
    for (const auto& entry : records) {
        if (!ours(entry) || claims.at[entry.second.kept->position] != &entry) {
            claims.fresh.push_back(&entry);
        }
    }
    return claims;
}

// The claims on the model's kept lists, and what became of the file's ids. Math naming an element
// that is gone names the id its record had last, as the history's copies show (the id as read where
// the history holds none), or where a record has that id now, one made of it that nothing has.
struct File_claims {
    Claims<Compartment> compartments;
    Claims<Species> species;
    Claims<Reaction> reactions;
    Id_changes changes;
};
File_claims claim_file(const FBA_model& model, const Kept_file& file);
