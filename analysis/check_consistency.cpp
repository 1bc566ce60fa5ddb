#include "app/vistrel.h"

#include <cstdio>

namespace {

// Numbers every record, hidden ones included, and builds the check's edges, neighbour
// lists and component labels. Returns the number of components.
int number_check_network(Vistrel& v) {
    const FBA_model& m = *v.model;
    const int n_r = static_cast<int>(m.reactions.size());
    const int n_s = static_cast<int>(m.species.size());
    v.check_reactions = n_r;
    v.check_species = n_s;
    v.check_ids.clear();
    v.check_reaction_position.clear();
    v.check_species_position.clear();
    for (const auto& entry : m.reactions) {
        v.check_reaction_position.emplace_hint(v.check_reaction_position.end(), entry.first,
                                               static_cast<int>(v.check_ids.size()));
        v.check_ids.push_back(entry.first);
    }
    for (const auto& entry : m.species) {
        v.check_species_position.emplace_hint(v.check_species_position.end(), entry.first,
                                              static_cast<int>(v.check_ids.size()) - n_r);
        v.check_ids.push_back(entry.first);
    }

    v.check_reactant_nodes.assign(n_r, {});
    v.check_product_nodes.assign(n_r, {});
    v.check_reversible.assign(n_r, false);
    int r = 0;
    for (const auto& entry : m.reactions) {
        // An id that names no species (possible after a failed load) is passed over.
        for (const auto& reactant : entry.second.reactants) {
            auto found = v.check_species_position.find(reactant.first);
            if (found != v.check_species_position.end()) {
                v.check_reactant_nodes[r].push_back(n_r + found->second);
            }
        }
        for (const auto& product : entry.second.products) {
            auto found = v.check_species_position.find(product.first);
            if (found != v.check_species_position.end()) {
                v.check_product_nodes[r].push_back(n_r + found->second);
            }
        }
        v.check_reversible[r] = entry.second.reversible;
        ++r;
    }

    v.check_edges.clear();
    for (int i = 0; i < n_r; ++i) {
        const int rev = v.check_reversible[i] ? 1 : 0;
        for (int x : v.check_reactant_nodes[i]) {
            v.check_edges.push_back({x, i, rev});
        }
        for (int o : v.check_product_nodes[i]) {
            v.check_edges.push_back({i, o, rev});
        }
    }
    v.check_neighbours.assign(n_r + n_s, {});
    for (const auto& edge : v.check_edges) {
        v.check_neighbours[edge[0]].push_back(edge[1]);
        v.check_neighbours[edge[1]].push_back(edge[0]);
    }
    return label_all_components(v.check_neighbours, v.check_labels);
}

} // namespace

void Vistrel::check_consistency(bool all_methods) {
    last_cycle_id = 0;
    const int component_total = number_check_network(*this);
    const int n_r = check_reactions;
    const int n_s = check_species;
    if (n_r <= 0 || n_s <= 0) {
        check_components.clear(); // they would name nodes of the earlier numbering
        return;
    }

    for (Blocked_sets& set : blocked_sets) {
        set.reactions.assign(n_r, false);
    }
    check_components =
        build_component_matrices(*model, check_labels, component_total, check_species_position);
    warn_unreliable_coefficients(check_components, check_ids);

    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !all_methods) {
            break; // its reactions vector stays all clear
        }
        Pass_counters counters;
        if (pass == 0) {
            error_source_types.clear();
            error_groups.clear();
            error_modules.clear();
            species_cycles.clear();
            reaction_errors.clear();
            last_source_id = 1;
        }
        std::vector<bool>& blocked = blocked_sets[pass].reactions;
        for (const Component_matrix& component : check_components) {
            if (component.reactions.empty()) {
                continue;
            }
            if (!component.species.empty()) {
                trace_component(component, pass == 1, counters);
                continue;
            }
            // Reactions with neither reactants nor products can never carry flux.
            for (int reaction : component.reactions) {
                blocked[reaction] = true;
                if (pass == 0 && !check_reversible[reaction]) {
                    ++counters.uni;
                } else {
                    ++counters.bidir;
                }
            }
        }
        const int total = counters.uni + counters.bidir;
        const double checking = counters.heuristic_time + counters.optimisation_time;
        if (pass == 0) {
            std::printf("\n%i (uni: %i bidir: %i) reactions found blocked by the FBA RodovUreruz method in "
                        "%i(%i) iterations!\n",
                        total, counters.uni, counters.bidir, counters.iteration_total,
                        counters.largest_iterations);
            const int explained = static_cast<int>(reaction_errors.size());
            if (total != explained) {
                std::printf("(NB! The inconsitency sources for %i of these reactions could not be found!)\n",
                            total - explained);
            }
            if (print_times) {
                std::printf(
                    "Consistency checking took %f (heur: %f, opt: %f) sec, and the error finding took "
                    "%f sec.\n",
                    checking, counters.heuristic_time, counters.optimisation_time, counters.error_time);
            }
        } else {
            std::printf("%i reactions found blocked by the Bidirectional RodovUreruz method in %i(%i) "
                        "iterations!\n",
                        total, counters.iteration_total, counters.largest_iterations);
            if (print_times) {
                std::printf("Consistency checking took %f (heur: %f, opt: %f) sec.\n", checking,
                            counters.heuristic_time, counters.optimisation_time);
            }
        }
    }

    if (all_methods) {
        run_dynamic_method();
    } else {
        // Keeps the Dynamic method's last species flags, sized to the model as it is now.
        blocked_sets[2].species.resize(n_s, false);
    }
    blocked_sets[0].species = blocked_species_from_reactions(blocked_sets[0].reactions);
    blocked_sets[1].species = blocked_species_from_reactions(blocked_sets[1].reactions);

    const bool redraw_before = redraw;
    std::string reply;
    on_reaction_status(this, reaction_status, &reply);
    redraw = redraw_before;

    for (int method = 0; method < 3; ++method) {
        int j = 0;
        for (auto& entry : model->species) {
            entry.second.blocked[method] = blocked_sets[method].species[j++];
        }
        int r = 0;
        for (auto& entry : model->reactions) {
            entry.second.blocked[method] = blocked_sets[method].reactions[r++];
        }
    }
    std::fflush(stdout);
}

std::vector<bool> Vistrel::blocked_species_from_reactions(const std::vector<bool>& reactions) const {
    std::vector<bool> species(check_species, true);
    for (int r = 0; r < check_reactions; ++r) {
        if (r < static_cast<int>(reactions.size()) && reactions[r]) {
            continue;
        }
        for (int node : check_reactant_nodes[r]) {
            species[node - check_reactions] = false;
        }
        for (int node : check_product_nodes[r]) {
            species[node - check_reactions] = false;
        }
    }
    return species;
}
