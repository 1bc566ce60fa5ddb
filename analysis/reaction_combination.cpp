#include "analysis/reaction_combination.h"

#include <cmath>

Role_map reaction_roles;
Role_map species_roles;

void assign_reaction_roles(const Role_map& roles) {
    if (&roles != &reaction_roles)
        reaction_roles = roles;
}

void assign_species_roles(const Role_map& roles) {
    if (&roles != &species_roles)
        species_roles = roles;
}

Reaction_combination::Reaction_combination(int reaction, bool reversible) : reversible(reversible) {
    coefficients[reaction] = 1.0;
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
        double term = (role.code % 2 == 1 ? 1.0 : -1.0) * c.coefficients.at(r) * role.weight;
        if ((term > 0 && previous == -1) || (term < 0 && previous == 1))
            net.monotone = false;
        net.x += term;
        previous = term > 0 ? 1 : -1;
    }
    if (std::fabs(net.x) < 1e-10)
        net.x = 0.0;
    return net;
}

void scale_combination(Reaction_combination& c, double factor) {
    for (auto& entry : c.coefficients)
        entry.second *= factor;
}

void merge_into_combination(Reaction_combination& c, Reasons reasons) {
    for (const auto& reason : reasons)
        c.reasons.emplace(reason.first, reason.second);
}
