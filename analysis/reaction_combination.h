#pragma once

#include "analysis/component_matrix.h"

#include <map>
#include <set>

// Roles of the component under work; rewritten at the start of every component pass. One pair per
// thread, so that passes on their own threads each keep their own.
extern thread_local Role_map reaction_roles;
extern thread_local Role_map species_roles;
void assign_reaction_roles(const Role_map& roles);
void assign_species_roles(const Role_map& roles);

// A linear combination of reactions that runs as one; dead from its first reason on.
struct Reaction_combination {
    std::map<int, int> reasons; // species key (or -1 / cycle id) -> reason code
    bool reversible = false;
    // reaction key -> multiplier divided by `scale`; scaling a long combination then costs nothing
    std::map<int, double> coefficients;
    std::map<int, std::set<int>> species_reactions; // species key -> reactions of this combination
    double scale = 1.0;

    Reaction_combination() = default;
    // Reads reaction_roles, which must hold the reaction.
    Reaction_combination(int reaction, bool reversible);

    // The multiplier of reaction r, which must be in the combination.
    double multiplier(int r) const { return coefficients.at(r) * scale; }
};

using Combination_set = std::map<int, Reaction_combination>;
using Reasons = std::map<int, int>;

struct Net_coefficient {
    double x = 0.0;
    bool reversible = false;
    bool monotone = true;
};

// Net coefficient of species s over the reactions of c that touch it; |x| < 1e-10 counts as 0.
Net_coefficient net_species_coefficient(const Reaction_combination& c, int s);
void scale_combination(Reaction_combination& c, double factor);
// Moves every multiplier of `from` that `into` lacks into `into`; `from` is left without coefficients.
// Walks the shorter of the two.
void absorb_coefficients(Reaction_combination& into, Reaction_combination& from);
// Adds every reason whose key is not there yet.
void merge_into_combination(Reaction_combination& c, Reasons reasons);
