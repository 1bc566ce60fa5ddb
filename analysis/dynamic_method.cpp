/*
 * Runs the Dynamic method over the last numbering's components: a producibility LP per component
 * marks the species that cannot be produced, and blocked reactions are then derived from those
 * species. Results go to blocked set 2, and the counts become console lines that are either
 * returned or printed. It needs check_components and the node tables from a check that has already
 * numbered the network.
 */
#include "analysis/check_clock.h"
#include "analysis/check_consistency.h"
#include "analysis/producibility.h"

#include <cstdio>

void run_dynamic_method(Check_results& check, bool print_times) {
    std::fputs(dynamic_method_lines(check, print_times).c_str(), stdout);
}

std::string dynamic_method_lines(Check_results& check, bool print_times) {
    const int n_r = check.check_reactions;
    // Species of a component absent from the LP's result stay unblocked; a component with species
    // but no reactions has all of them blocked.
    std::vector<bool> blocked_species(check.check_species, false);
    // The timing covers only the per-component LPs, not the derivation of reactions or the
    // counting.
    const double start = check_clock();
    for (const Component_matrix& component : check.check_components) {
        if (component.species.empty()) {
            continue;
        }
        if (component.reactions.empty()) {
            for (int node : component.species) {
                blocked_species[node - n_r] = true;
            }
            continue;
        }
        std::vector<bool> column_reversible(component.reactions.size());
        for (std::size_t column = 0; column < component.reactions.size(); ++column) {
            column_reversible[column] = check.check_reversible[component.reactions[column]];
        }
        Role_maps roles = build_role_maps(component.matrix, column_reversible);
        int not_producible_count = 0;
        // The result is keyed by row index within the component, mapped back to a species node
        // below.
        const std::map<int, bool> producible = species_producibility_lp(
            std::move(roles.reactions), std::move(roles.species), -1, not_producible_count);
        for (const auto& entry : producible) {
            blocked_species[component.species[entry.first] - n_r] = !entry.second;
        }
    }
    const double seconds = check_clock() - start;

    Blocked_sets& set = check.blocked_sets[method_dynamic];
    set.species = blocked_species;
    set.reactions = blocked_reactions_from_species(check, blocked_species);
    int reactions = 0;
    for (bool bit : set.reactions) {
        reactions += bit ? 1 : 0;
    }
    int species = 0;
    for (bool bit : set.species) {
        species += bit ? 1 : 0;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%i reactions and %i species found blocked by the Dynamic method!\n",
                  reactions, species);
    std::string lines = line;
    if (print_times) {
        std::snprintf(line, sizeof line, "The dynamic algorithm took %f sec.\n", seconds);
        lines += line;
    }
    return lines;
}

std::vector<bool> blocked_reactions_from_species(const Check_results& check,
                                                 const std::vector<bool>& species) {
    const int n_r = check.check_reactions;
    // Nodes outside the species vector, including reaction nodes whose offset goes negative and
    // wraps, count as unblocked.
    auto is_blocked = [&](int node) {
        const std::size_t j = static_cast<std::size_t>(node - n_r);
        return j < species.size() && species[j];
    };
    std::vector<bool> reactions(n_r, false);
    for (int r = 0; r < n_r; ++r) {
        bool starved_input = false;
        for (int node : check.check_reactant_nodes[r]) {
            starved_input = starved_input || is_blocked(node);
        }
        bool starved_output = false;
        for (int node : check.check_product_nodes[r]) {
            starved_output = starved_output || is_blocked(node);
        }
        // An irreversible reaction is blocked by any blocked reactant; a reversible one also needs
        // a blocked product, e.g. A<->B with only A blocked stays open. A reaction without
        // reactants is never blocked.
        reactions[r] = starved_input && (!check.check_reversible[r] || starved_output);
    }
    return reactions;
}
