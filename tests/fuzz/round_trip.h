#pragma once

#include "model/fba_model.h"
#include "model/written_ids.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// Load, save, load again, and what the two loads disagree on; shared by the fuzz target and the
// regression test that replays the inputs it found.

struct Round_trip {
    int load_result = 0;  // of the first load
    int save_result = 0;  // when the first load succeeded
    int again_result = 0; // of the load of the saved file
    FBA_model first;
    std::string difference; // empty when the two loads agree
};

inline bool same_number(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <typename Record>
std::string different_ids(const char* kind, const std::map<std::string, Record>& a,
                          const std::map<std::string, Record>& b) {
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        if (i->first != j->first) {
            return std::string(kind) + " id '" + i->first + "' came back as '" + j->first + "'";
        }
    }
    if (a.size() != b.size()) {
        return std::string(kind) + " count " + std::to_string(a.size()) + " came back as " +
               std::to_string(b.size());
    }
    return "";
}

inline std::string different_references(const std::string& reaction, const char* side,
                                        const std::map<std::string, double>& a,
                                        const std::map<std::string, double>& b) {
    std::string ids = different_ids(side, a, b);
    if (!ids.empty()) {
        return "reaction " + reaction + ": " + ids;
    }
    for (const auto& entry : a) {
        const double other = b.at(entry.first);
        if (!same_number(entry.second, other)) {
            std::ostringstream out;
            out.precision(17);
            out << "reaction " << reaction << ": " << side << " " << entry.first << " stoichiometry "
                << entry.second << " came back as " << other;
            return out.str();
        }
    }
    return "";
}

// A model without a flux unit is written without a unit definition, which reads as "nan".
inline std::string flux_unit_of(const FBA_model& model) {
    return model.flux_unit.empty() ? "nan" : model.flux_unit;
}

inline std::string model_difference(const FBA_model& a, const FBA_model& b) {
    if (flux_unit_of(a) != flux_unit_of(b)) {
        return "flux unit '" + flux_unit_of(a) + "' came back as '" + flux_unit_of(b) + "'";
    }
    std::string found = different_ids("compartment", a.compartments, b.compartments);
    if (found.empty()) {
        found = different_ids("species", a.species, b.species);
    }
    if (found.empty()) {
        found = different_ids("reaction", a.reactions, b.reactions);
    }
    for (auto i = a.compartments.begin(); found.empty() && i != a.compartments.end(); ++i) {
        const std::string& other = b.compartments.at(i->first).outside;
        if (i->second.outside != other) {
            found = "compartment " + i->first + ": outside '" + i->second.outside + "' came back as '" +
                    other + "'";
        }
    }
    for (auto i = a.species.begin(); found.empty() && i != a.species.end(); ++i) {
        const std::string& other = b.species.at(i->first).compartment;
        if (i->second.compartment != other) {
            found = "species " + i->first + ": compartment '" + i->second.compartment + "' came back as '" +
                    other + "'";
        }
    }
    for (auto i = a.reactions.begin(); found.empty() && i != a.reactions.end(); ++i) {
        const Reaction& r = i->second;
        const Reaction& other = b.reactions.at(i->first);
        found = different_references(i->first, "reactant", r.reactants, other.reactants);
        if (found.empty()) {
            found = different_references(i->first, "product", r.products, other.products);
        }
        if (found.empty() && (!same_number(r.lower_bound, other.lower_bound) ||
                              !same_number(r.upper_bound, other.upper_bound) ||
                              !same_number(r.objective_coefficient, other.objective_coefficient) ||
                              r.reversible != other.reversible)) {
            std::ostringstream out;
            out.precision(17);
            out << "reaction " << i->first << ": bounds, objective, reversible " << r.lower_bound << " "
                << r.upper_bound << " " << r.objective_coefficient << " " << r.reversible << " came back as "
                << other.lower_bound << " " << other.upper_bound << " " << other.objective_coefficient << " "
                << other.reversible;
            found = out.str();
        }
    }
    return found;
}

// The model with every id as the save writes it. Records that the save would write under one id
// would also meet under one key here and hide the loss on both sides: the first such is named in
// lost.
struct Written_model {
    FBA_model model;
    std::string lost;
};

template <typename Record>
std::map<std::string, Record> as_written(const std::string& kind,
                                         const std::map<std::string, Record>& records, Written_ids& ids,
                                         std::string& lost) {
    std::map<std::string, Record> written;
    for (const auto& entry : records) {
        const std::string id = ids.name(entry.first);
        if (!written.emplace(id, entry.second).second && lost.empty()) {
            lost = kind + " id '" + entry.first + "' is written as '" + id + "', as another one is";
        }
    }
    return written;
}

inline Written_model as_written(const FBA_model& model) {
    Written_ids ids(model);
    Written_model written;
    std::string& lost = written.lost;
    if (!model.flux_unit.empty()) {
        written.model.flux_unit = ids.name(model.flux_unit);
    }
    written.model.compartments = as_written("compartment", model.compartments, ids, lost);
    for (auto& entry : written.model.compartments) {
        if (!entry.second.outside.empty()) {
            entry.second.outside = ids.name(entry.second.outside);
        }
    }
    written.model.species = as_written("species", model.species, ids, lost);
    for (auto& entry : written.model.species) {
        if (!entry.second.compartment.empty()) {
            entry.second.compartment = ids.name(entry.second.compartment);
        }
    }
    written.model.reactions = as_written("reaction", model.reactions, ids, lost);
    for (auto& entry : written.model.reactions) {
        const std::string reaction = "reaction " + entry.first + ": ";
        entry.second.reactants = as_written(reaction + "reactant", entry.second.reactants, ids, lost);
        entry.second.products = as_written(reaction + "product", entry.second.products, ids, lost);
    }
    return written;
}

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads input; when that succeeds, saves it to saved and loads that file, which saves as the same bytes.
inline Round_trip round_trip(const std::string& input, const std::string& saved) {
    Round_trip trip;
    trip.load_result = trip.first.load(input);
    if (trip.load_result != 0) {
        return trip;
    }
    trip.save_result = trip.first.save_sbml(saved);
    if (trip.save_result != 0) {
        trip.difference = "the save failed with " + std::to_string(trip.save_result);
        return trip;
    }
    FBA_model again;
    trip.again_result = again.load(saved);
    if (trip.again_result != 0) {
        trip.difference = "the saved file loads with " + std::to_string(trip.again_result);
        return trip;
    }
    const Written_model written = as_written(trip.first);
    trip.difference = written.lost.empty() ? model_difference(written.model, again) : written.lost;
    // What a save keeps beyond the fields comes back as it was written: a second save is the same
    // (when the ids are written as they are; escaped ones come back in another map order).
    if (trip.difference.empty() && model_difference(trip.first, written.model).empty() &&
        again.save_sbml(saved + ".again") == 0) {
        if (file_text(saved) != file_text(saved + ".again")) {
            trip.difference = "a second save differs from the first";
        }
    }
    std::remove((saved + ".again").c_str());
    return trip;
}

// An id that no record of the kind has, from base.
template <typename Record>
std::string unused_id(const std::map<std::string, Record>& records, const std::string& base) {
    std::string id = base;
    for (int n = 2; records.count(id) != 0; ++n) {
        id = base + std::to_string(n);
    }
    return id;
}

// Renames the first compartment, species and reaction (the reaction with a new bound and name too),
// removes the last species and purges the last reaction and adds new ones under their ids, saves, and
// loads the file again: it must give the edited model. Undoing every edit and saving again must give
// first_save's bytes.
inline std::string edited_round_trip(FBA_model model, const std::string& saved,
                                     const std::string& first_save) {
    if (!model.compartments.empty()) {
        const std::string id = model.compartments.begin()->first;
        model.set_compartment(id, unused_id(model.compartments, "qm_c"), model.compartments.begin()->second);
    }
    if (!model.species.empty()) {
        const std::string id = model.species.begin()->first;
        model.set_species(id, unused_id(model.species, "qm_s"), model.species.begin()->second);
    }
    if (!model.reactions.empty()) {
        const std::string id = model.reactions.begin()->first;
        Reaction reaction = model.reactions.begin()->second;
        reaction.upper_bound = 7.0;
        reaction.name = "edited";
        model.set_reaction(id, unused_id(model.reactions, "qm_r"), reaction);
    }
    // What is removed has its id taken again by a new record: the new one must be read back.
    if (model.species.size() >= 2) {
        const std::string gone = model.species.rbegin()->first;
        model.remove_species({gone}, true);
        Species fresh;
        fresh.name = "fresh";
        model.set_species("", gone, fresh);
    }
    if (model.reactions.size() >= 2) {
        const std::string gone = model.reactions.rbegin()->first;
        model.purge_reactions({gone}, true, false);
        Reaction fresh;
        fresh.name = "fresh";
        fresh.upper_bound = 3.0;
        if (!model.species.empty()) {
            fresh.products[model.species.begin()->first] = 2.0;
        }
        model.set_reaction("", gone, fresh);
    }
    if (model.save_sbml(saved) != 0) {
        return "the save after edits failed";
    }
    FBA_model again;
    if (again.load(saved) != 0) {
        return "the file saved after edits does not load";
    }
    const Written_model written = as_written(model);
    if (!written.lost.empty()) {
        return "";
    }
    const std::string difference = model_difference(written.model, again);
    if (!difference.empty()) {
        return "after edits: " + difference;
    }
    while (model.current_step >= 0) {
        model.undo();
    }
    if (model.save_sbml(saved) != 0) {
        return "the save after undoing the edits failed";
    }
    return file_text(saved) == file_text(first_save) ? ""
                                                     : "undoing every edit does not give the first save back";
}
