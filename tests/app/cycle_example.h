#pragma once

#include "analysis/network_builder.h"
#include "app/vistrel.h"

#include <string>

// R1: A -> B, R2: B -> C, R3: C -> A, R4: A + B + C -> D, EX_D: D ->. R1 to R3 are a blocking cycle
// with no source; R4 and EX_D are blocked behind it.
inline void add_cycle_example(FBA_model& m) {
    add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    add_reaction(m, "R3", {{"C", 1.0}}, {{"A", 1.0}});
    add_reaction(m, "R4", {{"A", 1.0}, {"B", 1.0}, {"C", 1.0}}, {{"D", 1.0}});
    add_reaction(m, "EX_D", {{"D", 1.0}}, {});
}

// Element index of a visible reaction or species by id, -1 when there is none.
inline int element(const Vistrel& v, const std::string& id) {
    auto r = v.network.reaction_index.find(id);
    if (r != v.network.reaction_index.end()) {
        return r->second;
    }
    auto s = v.network.species_index.find(id);
    return s != v.network.species_index.end() ? v.network.reaction_count + s->second : -1;
}
