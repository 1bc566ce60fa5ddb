/*
 * Runs the full check on one component. It builds role maps, runs the heuristic on single-reaction
 * combinations, and classifies the remaining combinations by LP, marking LP-dead reactions with
 * reason key -1 and code 2. It then starts again from single reactions that carry those reasons,
 * spreads inconsistencies, and may trace error sources and record errors. Finally it updates
 * counters and the method's blocked set. Roles must be assigned before any Reaction_combination is
 * built, because the constructor reads the thread_local tables.
 */
#include "analysis/component_pass.h"

#include "analysis/check_clock.h"
#include "analysis/heuristic_stage.h"
#include "analysis/lp_stage.h"

void trace_component(const Component_matrix& component, bool all_reversible, Check_results& check,
                     Error_trace& trace, Pass_counters& counters) {
    double start = check_clock();
    const int columns = static_cast<int>(component.reactions.size());
    // Indexed by column. Under all_reversible every column counts as reversible; otherwise each
    // column takes its reaction's flag from check.
    std::vector<bool> pass_reversible(columns, true);
    if (!all_reversible) {
        for (int c = 0; c < columns; ++c)
            pass_reversible[c] = check.check_reversible[component.reactions[c]];
    }
    // Must precede the constructors below, which read these tables.
    Role_maps roles = build_role_maps(component.matrix, pass_reversible);
    assign_species_roles(roles.species);
    assign_reaction_roles(roles.reactions);

    Combination_set basic;
    for (const auto& entry : roles.reactions)
        basic.emplace_hint(basic.end(), entry.first,
                           Reaction_combination(entry.first, pass_reversible[entry.first]));
    Combination_roles combination_roles;
    Species_combinations species_combinations;
    std::set<int> revived_reactions;
    find_basic_inconsistencies(basic, revived_reactions, combination_roles, species_combinations, false);
    counters.heuristic_time += check_clock() - start;

    int iterations = 0;
    bool error_path = false;
    double error_start = 0.0;
    // The LP runs only when the heuristic left both roles and species to classify.
    if (!combination_roles.empty() && !species_combinations.empty()) {
        double lp_start = check_clock();
        std::map<int, bool> lp =
            classify_reactions_by_lp(combination_roles, species_combinations, false, iterations);
        int dead_count = 0;
        for (const auto& entry : lp)
            dead_count += entry.second ? 0 : 1;
        counters.optimisation_time += check_clock() - lp_start;
        error_start = check_clock();
        for (const auto& entry : lp) {
            if (!entry.second)
                basic.at(entry.first).reasons.emplace(-1, 2);
        }
        error_path = !all_reversible && dead_count >= 1;
        // Without the error path, the error timer closes here. With it, the timer stays open until
        // tracing ends below.
        if (!error_path)
            counters.error_time += check_clock() - error_start;
    }

    // Spreading: single reactions again, carrying the reasons found so far.
    double spread_start = check_clock();
    std::map<int, Reasons> dead = collect_dead_reactions(basic, revived_reactions);
    Combination_set fresh;
    for (const auto& entry : roles.reactions)
        fresh.emplace_hint(fresh.end(), entry.first,
                           Reaction_combination(entry.first, pass_reversible[entry.first]));
    // The fresh single-reaction combinations start dead with the reasons found so far.
    for (const auto& [r, reasons] : dead)
        merge_into_combination(fresh.at(r), reasons);
    // Emptied so the second collection gets none of the heuristic's revived reactions.
    revived_reactions.clear();
    // Copies are taken, so roles stays intact for tracing and for the counts below.
    Combination_roles spread_roles = roles.reactions;
    Species_combinations spread_species = roles.species;
    spread_inconsistencies(fresh, spread_roles, spread_species, false);
    dead = collect_dead_reactions(fresh, revived_reactions);
    counters.heuristic_time += check_clock() - spread_start;

    Error_links links;
    if (error_path) {
        links = trace_error_sources(component, fresh, dead, roles, trace);
        counters.error_time += check_clock() - error_start;
    }

    double record_start = check_clock();
    if (!all_reversible)
        record_reaction_errors(component, fresh, links, check, trace);
    counters.error_time += check_clock() - record_start;

    // Dead reactions are counted by their reversibility in this pass.
    for (const auto& entry : roles.reactions) {
        if (!dead.count(entry.first))
            continue;
        if (pass_reversible[entry.first])
            ++counters.bidir;
        else
            ++counters.uni;
    }
    counters.iteration_total += iterations;
    // Keeps the iteration count of the largest component seen.
    if (columns > counters.largest_size) {
        counters.largest_size = columns;
        counters.largest_iterations = iterations;
    }
    // all_reversible marks the bidirectional method's set, otherwise the FBA set. Column keys map
    // to global reactions through component.reactions.
    std::vector<bool>& blocked =
        check.blocked_sets[all_reversible ? method_bidirectional : method_fba].reactions;
    for (const auto& entry : dead)
        blocked[component.reactions[entry.first]] = true;
}
