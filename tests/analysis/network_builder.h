/*
 * Builds FBA_model instances for tests by writing reactions and species straight into the model's
 * maps. add_reaction creates any species it names that the model does not yet hold, always in
 * compartment "c"; add_species does the same for a single id.
 */
#pragma once

#include "model/fba_model.h"

#include <map>
#include <string>

// Builds small models in tests: every species named by a reaction is created in compartment "c".
inline void add_reaction(FBA_model& model, const std::string& id,
                         const std::map<std::string, double>& reactants,
                         const std::map<std::string, double>& products, bool reversible = false) {
    Reaction reaction;
    reaction.name = id;
    reaction.reversible = reversible;
    reaction.reactants = reactants;
    reaction.products = products;
    for (const auto& side : {reactants, products}) {
        for (const auto& entry : side) {
            // Only missing species are created, so an existing entry, including its compartment,
            // is kept as it is.
            if (model.species.count(entry.first) == 0) {
                Species species;
                species.name = entry.first;
                species.compartment = "c";
                model.species[entry.first] = species;
            }
        }
    }
    // Reusing an id replaces the earlier reaction stored under that key.
    model.reactions[id] = reaction;
}

inline void add_species(FBA_model& model, const std::string& id) {
    Species species;
    species.name = id;
    species.compartment = "c";
    model.species[id] = species;
}
