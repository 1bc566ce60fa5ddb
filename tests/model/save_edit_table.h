#pragma once

#include "model/fba_model.h"

#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

// One edit of each kind, with the records of the file that a save after it may change: the
// records the edit touches in the model, and those it touches in what the model does not hold
// (rules, events, math), which each model lists for itself.

namespace save_edits {

struct Expected {
    std::set<std::string> added;
    std::set<std::string> removed;
    std::set<std::string> changed;
    bool dangling = false; // math is left naming an id the edit took away: the save warns
    bool warns = false;    // the edit leaves what SBML does not allow: the save warns
    bool valid = true;     // false: libSBML finds errors the edit is known to make

    void merge(const Expected& other) {
        added.insert(other.added.begin(), other.added.end());
        removed.insert(other.removed.begin(), other.removed.end());
        changed.insert(other.changed.begin(), other.changed.end());
        dangling = dangling || other.dangling;
        warns = warns || other.warns;
        valid = valid && other.valid;
    }

    // The reactions whose bounds the edit may change or take away.
    std::set<std::string> touched_reactions() const {
        std::set<std::string> ids;
        for (const auto* keys : {&added, &removed, &changed}) {
            for (const std::string& key : *keys) {
                if (key.rfind("reaction ", 0) == 0) {
                    ids.insert(key.substr(9));
                }
            }
        }
        return ids;
    }
};

// What the edits of one model work on.
struct Targets {
    std::string reaction;        // bound and name edits, rename
    std::string species;         // name and compartment edits, rename
    std::string removed_species; // remove_species
    std::string purged_species;  // purge_species
    std::string compartment;     // rename, remove_compartment
    std::vector<std::string> purged_reactions;
    std::map<std::string, Expected> also; // by row name: records the model does not show
};

struct Edit_row {
    const char* name;
    std::function<void(FBA_model&, const Targets&)> edit;
    // From the model before the edit.
    std::function<Expected(const FBA_model&, const Targets&)> expected;
};

inline std::set<std::string> reactions_using(const FBA_model& model, const std::string& species) {
    std::set<std::string> keys;
    for (const auto& entry : model.reactions) {
        if (entry.second.reactants.count(species) != 0 || entry.second.products.count(species) != 0) {
            keys.insert("reaction " + entry.first);
        }
    }
    return keys;
}

// The species in the compartment and the compartments outside it.
inline std::set<std::string> inside(const FBA_model& model, const std::string& compartment) {
    std::set<std::string> keys;
    for (const auto& entry : model.species) {
        if (entry.second.compartment == compartment) {
            keys.insert("species " + entry.first);
        }
    }
    for (const auto& entry : model.compartments) {
        if (entry.second.outside == compartment) {
            keys.insert("compartment " + entry.first);
        }
    }
    return keys;
}

inline std::vector<Edit_row> edit_rows() {
    using T = const Targets&;
    using M = const FBA_model&;
    return {
        {"upper bound",
         [](FBA_model& m, T t) {
             Reaction reaction = m.reactions.at(t.reaction);
             reaction.upper_bound = reaction.upper_bound == 500.0 ? 400.0 : 500.0;
             m.set_reaction(t.reaction, t.reaction, reaction);
         },
         [](M, T t) {
             return Expected{{}, {}, {"reaction " + t.reaction}};
         }},
        {"reaction name",
         [](FBA_model& m, T t) {
             Reaction reaction = m.reactions.at(t.reaction);
             reaction.name += " edited";
             m.set_reaction(t.reaction, t.reaction, reaction);
         },
         [](M, T t) {
             return Expected{{}, {}, {"reaction " + t.reaction}};
         }},
        {"species name",
         [](FBA_model& m, T t) {
             Species species = m.species.at(t.species);
             species.name += " edited";
             m.set_species(t.species, t.species, species);
         },
         [](M, T t) {
             return Expected{{}, {}, {"species " + t.species}};
         }},
        {"species compartment",
         [](FBA_model& m, T t) {
             Species species = m.species.at(t.species);
             for (const auto& entry : m.compartments) {
                 if (entry.first != m.species.at(t.species).compartment) {
                     species.compartment = entry.first;
                     break;
                 }
             }
             m.set_species(t.species, t.species, species);
         },
         [](M, T t) {
             return Expected{{}, {}, {"species " + t.species}};
         }},
        {"species rename",
         [](FBA_model& m, T t) { m.set_species(t.species, t.species + "_renamed", m.species.at(t.species)); },
         [](M m, T t) {
             return Expected{{"species " + t.species + "_renamed"},
                             {"species " + t.species},
                             reactions_using(m, t.species)};
         }},
        {"reaction rename",
         [](FBA_model& m, T t) {
             m.set_reaction(t.reaction, t.reaction + "_renamed", m.reactions.at(t.reaction));
         },
         [](M, T t) {
             return Expected{{"reaction " + t.reaction + "_renamed"}, {"reaction " + t.reaction}, {}};
         }},
        {"compartment rename",
         [](FBA_model& m, T t) {
             m.set_compartment(t.compartment, t.compartment + "_renamed", m.compartments.at(t.compartment));
         },
         [](M m, T t) {
             return Expected{{"compartment " + t.compartment + "_renamed"},
                             {"compartment " + t.compartment},
                             inside(m, t.compartment)};
         }},
        {"remove species", [](FBA_model& m, T t) { m.remove_species({t.removed_species}, true); },
         [](M m, T t) {
             return Expected{{}, {"species " + t.removed_species}, reactions_using(m, t.removed_species)};
         }},
        {"purge species", [](FBA_model& m, T t) { m.purge_species({t.purged_species}, true, false); },
         [](M m, T t) {
             Expected expected{{}, reactions_using(m, t.purged_species), {}};
             expected.removed.insert("species " + t.purged_species);
             return expected;
         }},
        {"purge reactions", [](FBA_model& m, T t) { m.purge_reactions(t.purged_reactions, true, false); },
         [](M, T t) {
             Expected expected;
             for (const std::string& id : t.purged_reactions) {
                 expected.removed.insert("reaction " + id);
             }
             return expected;
         }},
        {"remove compartment", [](FBA_model& m, T t) { m.remove_compartment(t.compartment, true); },
         [](M m, T t) {
             Expected expected{{}, {"compartment " + t.compartment}, inside(m, t.compartment)};
             // Its species are left without a compartment, and the save says so.
             expected.valid = false;
             for (const auto& entry : m.species) {
                 expected.warns = expected.warns || entry.second.compartment == t.compartment;
             }
             return expected;
         }},
        {"added species and reaction",
         [](FBA_model& m, T t) {
             Species species;
             species.name = "Added";
             species.compartment = t.compartment;
             m.set_species("S_added", "S_added", species);
             Reaction reaction;
             reaction.name = "Added";
             reaction.reversible = true;
             reaction.lower_bound = -10.0;
             reaction.upper_bound = 10.0;
             reaction.reactants["S_added"] = 1.0;
             reaction.products[t.species] = 1.0;
             m.set_reaction("R_added", "R_added", reaction);
         },
         [](M, T) {
             return Expected{{"species S_added", "reaction R_added"}, {}, {}};
         }},
    };
}

inline Expected expected_of(const Edit_row& row, const FBA_model& model, const Targets& targets) {
    Expected expected = row.expected(model, targets);
    const auto also = targets.also.find(row.name);
    if (also != targets.also.end()) {
        expected.merge(also->second);
    }
    return expected;
}

// tests/data/save_cases/kinetic.xml: what its rules, events and math add to each edit.
inline Targets kinetic_targets() {
    Targets targets;
    targets.reaction = "R_1";
    // S3 is also the id of a local parameter of R_2, whose math must not follow the rename.
    targets.species = "S3";
    targets.removed_species = "E";
    targets.purged_species = "S2";
    targets.compartment = "cell";
    targets.purged_reactions = {"R_3", "R_4"};
    Expected named_in_rule;
    named_in_rule.changed = {"assignmentRule v_conv"};
    targets.also["reaction rename"] = named_in_rule;
    Expected initial;
    initial.changed = {"initialAssignment T"};
    targets.also["species rename"] = initial;
    // E is R_1's modifier, and its kinetic law still names E.
    Expected modifier;
    modifier.changed = {"reaction R_1"};
    modifier.dangling = true;
    targets.also["remove species"] = modifier;
    // S2's event assignment goes; P's rule still names S2 and v_conv's the purged R_1.
    Expected assignment;
    assignment.changed = {"event E_pulse"};
    assignment.dangling = true;
    targets.also["purge species"] = assignment;
    Expected math;
    math.changed = {"reaction R_3", "rateRule Q"};
    targets.also["compartment rename"] = math;
    // R_3's law and Q's rule still name the compartment.
    Expected gone;
    gone.dangling = true;
    targets.also["remove compartment"] = gone;
    return targets;
}

// A real model: its first reactions, the species used by the fewest reactions and the compartment
// with the fewest species.
inline Targets real_model_targets(const FBA_model& model) {
    Targets targets;
    auto reaction = model.reactions.begin();
    targets.reaction = reaction->first;
    targets.purged_reactions = {reaction->first, std::next(reaction)->first};
    std::size_t fewest = 0;
    for (const auto& entry : model.species) {
        const std::size_t uses = reactions_using(model, entry.first).size();
        if (uses > 0 && (fewest == 0 || uses < fewest)) {
            fewest = uses;
            targets.species = entry.first;
        }
    }
    targets.removed_species = targets.species;
    targets.purged_species = targets.species;
    std::map<std::string, std::size_t> counts;
    for (const auto& entry : model.species) {
        ++counts[entry.second.compartment];
    }
    fewest = 0;
    for (const auto& entry : model.compartments) {
        const std::size_t count = counts[entry.first];
        if (count > 0 && (fewest == 0 || count < fewest)) {
            fewest = count;
            targets.compartment = entry.first;
        }
    }
    return targets;
}

} // namespace save_edits
