/*
 * Copies the error groups of one component into the shared trace and records which errors block
 * each reaction. trace_error_sources runs find_error_sources with the trace's running id counters.
 * It turns the component's local reaction and species indices into global numbers through
 * component.reactions and component.species, and returns the links. record_reaction_errors needs
 * those links to tie each cycle reason to the bordering species and their sources. It then
 * recomputes the node set of every error module it touched.
 */
#include "analysis/component_pass.h"

#include <map>

Error_links trace_error_sources(const Component_matrix& component, Combination_set& fresh,
                                std::map<int, Reasons>& dead, const Role_maps& roles, Error_trace& trace) {
    Component_errors found =
        find_error_sources(fresh, dead, roles, trace.last_cycle_id, trace.last_source_id);
    // Indexing with operator[] creates a module for each new cycle id, so every cycle has one
    // before any reaction is added to it.
    for (const auto& entry : found.cycles)
        trace.error_modules[entry.first];
    for (const auto& [id, type] : found.source_types)
        trace.error_source_types[id] = type;
    for (const auto& [id, group] : found.sources) {
        Node_sets& nodes = trace.error_groups[id];
        for (int r : group.reactions)
            nodes.first.insert(component.reactions[r]);
        for (int s : group.species)
            nodes.second.insert(component.species[s]);
    }
    return found.links;
}

void record_reaction_errors(const Component_matrix& component, const Combination_set& fresh,
                            const Error_links& links, const Check_results& check, Error_trace& trace) {
    std::set<int> touched_modules;
    for (const auto& entry : fresh) {
        const Reaction_combination& c = entry.second;
        for (const auto& [k, code] : c.reasons) {
            // A negative key is a blocking cycle; reason codes 0 and 1 are error types of their own.
            int type =
                k < 0 ? error_cycle
                      : (code == error_reversibility || code == error_source ? code : error_stoichiometry);
            // Cycle reasons stay keyed by their negative cycle id, and species reasons take the
            // global species number.
            int key = k < 0 ? k : component.species[k];
            const std::set<int>* linked = nullptr;
            if (type == error_cycle) {
                auto found = links.cycle_links.find(k);
                if (found != links.cycle_links.end())
                    linked = &found->second;
            }
            for (const auto& coefficient : c.coefficients) {
                int n = component.reactions[coefficient.first];
                if (type == error_cycle) {
                    if (linked != nullptr) {
                        for (int x : *linked) {
                            Species_explanation& explanation = trace.species_cycles[component.species[x]];
                            explanation.type = error_cycle;
                            // A species is linked only when some source holds it, so its source
                            // set is non-empty; begin() picks the smallest source id.
                            int source = *links.links.at(x).second.begin();
                            explanation.reactions.emplace(n, std::make_pair(k, source));
                        }
                    }
                } else {
                    Species_explanation& explanation = trace.species_cycles[key];
                    explanation.type = type;
                    explanation.reactions.emplace(n, std::make_pair(key, -1));
                }
                trace.error_modules[key].first.insert(n);
                touched_modules.insert(key);
                if (type == error_cycle) {
                    if (linked != nullptr) {
                        for (int x : *linked)
                            trace.reaction_errors[n].insert({component.species[x], error_cycle});
                    }
                } else {
                    trace.reaction_errors[n].insert({key, type});
                }
            }
        }
    }
    // Entries of earlier components are unchanged, so recounting only these gives the same sets.
    for (int key : touched_modules) {
        Node_sets& module = trace.error_modules[key];
        std::map<int, int> counts;
        for (int n : module.first) {
            // Neighbours are deduplicated first, so a reaction counts once per neighbour even if
            // that neighbour is listed twice.
            std::set<int> seen(check.check_neighbours[n].begin(), check.check_neighbours[n].end());
            for (int node : seen)
                ++counts[node];
        }
        module.second.clear();
        for (const auto& [node, count] : counts) {
            // Nodes numbered below check.check_reactions are skipped, so only nodes past that
            // bound can join the module's second set.
            if (node < check.check_reactions)
                continue;
            // A node is kept when two module reactions share it, or when its only neighbour is a
            // module reaction; e.g. a node next to module reactions 3 and 5 gets count 2 and is
            // kept.
            if (count > 1 || (count == 1 && check.check_neighbours[node].size() == 1))
                module.second.insert(node);
        }
    }
}
