/*
 * Builds reaction combinations and combines them, reading per-thread role tables. The assign
 * functions copy a component's roles into the thread_local tables, and both the constructor and
 * net_species_coefficient read those tables, so roles must be assigned before either is used.
 * Coefficients are stored divided by scale, so scaling a combination changes one number.
 * absorb_coefficients folds one combination's multipliers into another, rescaling them to the
 * target's scale.
 */
#include "analysis/reaction_combination.h"

#include <cmath>
#include <utility>

thread_local Role_map reaction_roles;
thread_local Role_map species_roles;

void assign_reaction_roles(const Role_map& roles) {
    // Passing the thread_local table itself would copy it onto itself, so the copy is skipped.
    if (&roles != &reaction_roles)
        reaction_roles = roles;
}

void assign_species_roles(const Role_map& roles) {
    if (&roles != &species_roles)
        species_roles = roles;
}

Reaction_combination::Reaction_combination(int reaction, bool reversible) : reversible(reversible) {
    coefficients[reaction] = 1.0;
    // Each species the reaction touches starts with this single reaction in its list. at() throws
    // when reaction_roles lacks the reaction.
    for (const auto& [s, role] : reaction_roles.at(reaction))
        species_reactions[s] = {reaction};
}

Net_coefficient net_species_coefficient(const Reaction_combination& c, int s) {
    Net_coefficient net;
    net.reversible = c.reversible;
    int previous = 0;
    const auto& roles = species_roles.at(s);
    for (int r : c.species_reactions.at(s)) {
        const Role& role = roles.at(r);
        // Products count positive and reactants negative, times the multiplier and the role
        // weight. For example, a reactant of weight 2 at multiplier 0.5 gives -1.
        double term = (is_product_role(role.code) ? 1.0 : -1.0) * c.multiplier(r) * role.weight;
        // previous starts at 0, so the first term never clears monotone. Any later change of sign
        // clears it, for example terms +1 then -1.
        if ((term > 0 && previous == -1) || (term < 0 && previous == 1))
            net.monotone = false;
        net.x += term;
        previous = term > 0 ? 1 : -1;
    }
    // Rounding residue, such as 1 - 3 * (1/3), is snapped to an exact 0.
    if (std::fabs(net.x) < 1e-10)
        net.x = 0.0;
    return net;
}

void scale_combination(Reaction_combination& c, double factor) {
    // Only scale changes, so every multiplier (coefficient times scale) grows by the same factor.
    c.scale *= factor;
}

void absorb_coefficients(Reaction_combination& into, Reaction_combination& from) {
    // Swapping lets the loop walk the shorter map.
    if (from.coefficients.size() > into.coefficients.size()) {
        std::swap(into.coefficients, from.coefficients);
        std::swap(into.scale, from.scale);
        // What was `into`'s keeps its multipliers: on a shared reaction its own entry wins.
        for (auto& entry : from.coefficients) {
            auto found = into.coefficients.find(entry.first);
            if (found != into.coefficients.end())
                found->second = entry.second * from.scale / into.scale;
            else
                into.coefficients.emplace(entry.first, entry.second * from.scale / into.scale);
        }
    } else {
        for (const auto& entry : from.coefficients)
            into.coefficients.emplace(entry.first, entry.second * from.scale / into.scale);
    }
    // from is left empty at scale 1.
    from.coefficients.clear();
    from.scale = 1.0;
}

void merge_into_combination(Reaction_combination& c, Reasons reasons) {
    for (const auto& reason : reasons)
        c.reasons.emplace(reason.first, reason.second);
}
