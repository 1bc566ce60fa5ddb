#include "analysis/check_consistency.h"

#include "analysis/component_pass.h"
#include "model/fba_model.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

namespace {

Check_pass_hook pass_hook = nullptr;

// Runs one pass and keeps what it throws: a pass thread must not end with an exception, and the
// others must still be joined before it reaches the caller.
template <typename Pass> void run_caught(int method, const Pass& pass, std::exception_ptr& error) {
    try {
        if (pass_hook != nullptr) {
            pass_hook(method);
        }
        pass();
    } catch (...) {
        error = std::current_exception();
    }
}

// Numbers every record, hidden ones included, and builds the check's edges, neighbour
// lists and component labels. Returns the number of components.
int number_check_network(const FBA_model& m, Check_results& check) {
    const int n_r = static_cast<int>(m.reactions.size());
    const int n_s = static_cast<int>(m.species.size());
    check.check_reactions = n_r;
    check.check_species = n_s;
    check.check_ids.clear();
    check.check_reaction_position.clear();
    check.check_species_position.clear();
    for (const auto& entry : m.reactions) {
        check.check_reaction_position.emplace_hint(check.check_reaction_position.end(), entry.first,
                                                   static_cast<int>(check.check_ids.size()));
        check.check_ids.push_back(entry.first);
    }
    for (const auto& entry : m.species) {
        check.check_species_position.emplace_hint(check.check_species_position.end(), entry.first,
                                                  static_cast<int>(check.check_ids.size()) - n_r);
        check.check_ids.push_back(entry.first);
    }

    check.check_reactant_nodes.assign(n_r, {});
    check.check_product_nodes.assign(n_r, {});
    check.check_reversible.assign(n_r, false);
    int r = 0;
    for (const auto& entry : m.reactions) {
        // An id that names no species (possible after a failed load) is passed over.
        for (const auto& reactant : entry.second.reactants) {
            auto found = check.check_species_position.find(reactant.first);
            if (found != check.check_species_position.end()) {
                check.check_reactant_nodes[r].push_back(n_r + found->second);
            }
        }
        for (const auto& product : entry.second.products) {
            auto found = check.check_species_position.find(product.first);
            if (found != check.check_species_position.end()) {
                check.check_product_nodes[r].push_back(n_r + found->second);
            }
        }
        check.check_reversible[r] = entry.second.reversible;
        ++r;
    }

    check.check_edges.clear();
    for (int i = 0; i < n_r; ++i) {
        const int rev = check.check_reversible[i] ? 1 : 0;
        for (int x : check.check_reactant_nodes[i]) {
            check.check_edges.push_back({x, i, rev});
        }
        for (int o : check.check_product_nodes[i]) {
            check.check_edges.push_back({i, o, rev});
        }
    }
    check.check_neighbours.assign(n_r + n_s, {});
    for (const auto& edge : check.check_edges) {
        check.check_neighbours[edge[0]].push_back(edge[1]);
        check.check_neighbours[edge[1]].push_back(edge[0]);
    }
    return label_all_components(check.check_neighbours, check.check_labels);
}

// printf into `line`, then onto `lines`.
template <typename... Args>
void append(std::string& lines, char* line, std::size_t size, const char* format, Args... args) {
    std::snprintf(line, size, format, args...);
    lines += line;
}

void clear_error_trace(Error_trace& trace) {
    trace.error_source_types.clear();
    trace.error_groups.clear();
    trace.error_modules.clear();
    trace.species_cycles.clear();
    trace.reaction_errors.clear();
    trace.last_source_id = 1;
}

// The console lines of one pass.
std::string pass_lines(int pass, const Pass_counters& counters, int explained, bool print_times) {
    std::string lines;
    char line[256];
    const int total = counters.uni + counters.bidir;
    const double checking = counters.heuristic_time + counters.optimisation_time;
    if (pass == method_fba) {
        append(lines, line, sizeof line,
               "\n%i (uni: %i bidir: %i) reactions found blocked by the FBA RodovUreruz method in "
               "%i(%i) iterations!\n",
               total, counters.uni, counters.bidir, counters.iteration_total, counters.largest_iterations);
        if (total != explained) {
            append(lines, line, sizeof line,
                   "(NB! The inconsitency sources for %i of these reactions could not be found!)\n",
                   total - explained);
        }
        if (print_times) {
            append(lines, line, sizeof line,
                   "Consistency checking took %f (heur: %f, opt: %f) sec, and the error finding took "
                   "%f sec.\n",
                   checking, counters.heuristic_time, counters.optimisation_time, counters.error_time);
        }
    } else {
        append(lines, line, sizeof line,
               "%i reactions found blocked by the Bidirectional RodovUreruz method in %i(%i) "
               "iterations!\n",
               total, counters.iteration_total, counters.largest_iterations);
        if (print_times) {
            append(lines, line, sizeof line, "Consistency checking took %f (heur: %f, opt: %f) sec.\n",
                   checking, counters.heuristic_time, counters.optimisation_time);
        }
    }
    return lines;
}

// One RodovUreruz pass (0 FBA, 1 Bidirectional) over every component; its console lines go to `lines`.
// Returns the number of components traced.
int run_rodov_pass(int pass, bool print_times, Check_results& check, Error_trace& trace, std::string& lines) {
    Pass_counters counters;
    if (pass == method_fba) {
        clear_error_trace(trace);
    }
    int traced = 0;
    std::vector<bool>& blocked = check.blocked_sets[pass].reactions;
    for (const Component_matrix& component : check.check_components) {
        if (component.reactions.empty()) {
            continue;
        }
        if (!component.species.empty()) {
            trace_component(component, pass == method_bidirectional, check, trace, counters);
            ++traced;
            continue;
        }
        // Reactions with neither reactants nor products can never carry flux.
        for (int reaction : component.reactions) {
            blocked[reaction] = true;
            if (pass == method_fba && !check.check_reversible[reaction]) {
                ++counters.uni;
            } else {
                ++counters.bidir;
            }
        }
    }
    // The Bidirectional pass leaves the error tracing alone; it may be filling on another thread.
    const int explained = pass == method_fba ? static_cast<int>(trace.reaction_errors.size()) : 0;
    lines = pass_lines(pass, counters, explained, print_times);
    return traced;
}

void write_record_flags(const Check_results& check, FBA_model& model) {
    for (int method = 0; method < 3; ++method) {
        int j = 0;
        for (auto& entry : model.species) {
            entry.second.blocked[method] = check.blocked_sets[method].species[j++];
        }
        int r = 0;
        for (auto& entry : model.reactions) {
            entry.second.blocked[method] = check.blocked_sets[method].reactions[r++];
        }
    }
}

// Starts a pass on a thread of its own. A thread that cannot start fails its pass as a throw in it
// would; an exception leaving here with another pass running would end the program.
template <typename Body>
std::thread start_pass(int method, Body body, std::array<std::exception_ptr, 3>& errors) {
    try {
        return std::thread(body);
    } catch (...) {
        errors[method] = std::current_exception();
        return std::thread();
    }
}

int run_check(FBA_model& model, bool all_methods, bool print_times, Check_results& check,
              Error_trace& trace) {
    trace.last_cycle_id = 0;
    const int component_total = number_check_network(model, check);
    const int n_r = check.check_reactions;
    const int n_s = check.check_species;
    if (n_r <= 0 || n_s <= 0) {
        // They would name nodes of the earlier numbering through the ids of this one.
        check.check_components.clear();
        trace = Error_trace();
        return 0;
    }

    for (Blocked_sets& set : check.blocked_sets) {
        set.reactions.assign(n_r, false);
    }
    if (pass_hook != nullptr) {
        pass_hook(check_matrix_stage);
    }
    check.check_components =
        build_component_matrices(model, check.check_labels, component_total, check.check_species_position);
    warn_unreliable_coefficients(check.check_components, check.check_ids);

    // The three methods write disjoint parts of the results and read only the numbering, so they run
    // at once; their lines are printed in the order of the methods.
    // A pass that throws leaves its lines empty; the first exception in method order reaches the
    // caller once every pass has ended.
    std::string fba_lines;
    std::string bidirectional_lines;
    std::string dynamic_lines;
    std::array<std::exception_ptr, 3> errors;
    std::thread bidirectional;
    std::thread dynamic;
    if (all_methods) {
        bidirectional = start_pass(
            method_bidirectional,
            [&] {
                run_caught(
                    method_bidirectional,
                    [&] {
                        run_rodov_pass(method_bidirectional, print_times, check, trace, bidirectional_lines);
                    },
                    errors[method_bidirectional]);
            },
            errors);
        dynamic = start_pass(
            method_dynamic,
            [&] {
                run_caught(
                    method_dynamic, [&] { dynamic_lines = dynamic_method_lines(check, print_times); },
                    errors[method_dynamic]);
            },
            errors);
    }
    int traced = 0;
    run_caught(
        method_fba, [&] { traced = run_rodov_pass(method_fba, print_times, check, trace, fba_lines); },
        errors[method_fba]);
    std::fputs(fba_lines.c_str(), stdout);
    if (all_methods) {
        for (std::thread* pass : {&bidirectional, &dynamic}) {
            if (pass->joinable()) {
                pass->join();
            }
        }
        std::fputs(bidirectional_lines.c_str(), stdout);
        std::fputs(dynamic_lines.c_str(), stdout);
    }
    for (const std::exception_ptr& error : errors) {
        if (error) {
            std::fflush(stdout);
            std::rethrow_exception(error);
        }
    }
    if (!all_methods) {
        // Keeps the Dynamic method's last species flags, sized to the model as it is now.
        check.blocked_sets[method_dynamic].species.resize(n_s, false);
    }
    for (int method : {method_fba, method_bidirectional}) {
        check.blocked_sets[method].species =
            blocked_species_from_reactions(check, check.blocked_sets[method].reactions);
    }
    write_record_flags(check, model);
    std::fflush(stdout);
    return traced;
}

} // namespace

int check_model(FBA_model& model, bool all_methods, bool print_times, Check_results& check,
                Error_trace& trace) {
    // A check that throws has reached neither the records' flags (written last) nor the shown ones;
    // the sets it had begun to rewrite are put back as they were, so that all three still agree.
    std::array<Blocked_sets, 3> earlier_sets;
    bool sets_kept = false;
    try {
        earlier_sets = check.blocked_sets;
        sets_kept = true;
        return run_check(model, all_methods, print_times, check, trace);
    } catch (...) {
        // Once renumbered, results left from before, or half made, would name other nodes through
        // the new ids.
        trace = Error_trace();
        check.check_components.clear();
        if (sets_kept) {
            check.blocked_sets.swap(earlier_sets);
        }
        throw;
    }
}

void set_check_pass_hook(Check_pass_hook hook) {
    pass_hook = hook;
}

std::vector<bool> blocked_species_from_reactions(const Check_results& check,
                                                 const std::vector<bool>& reactions) {
    std::vector<bool> species(check.check_species, true);
    for (int r = 0; r < check.check_reactions; ++r) {
        if (r < static_cast<int>(reactions.size()) && reactions[r]) {
            continue;
        }
        for (int node : check.check_reactant_nodes[r]) {
            species[node - check.check_reactions] = false;
        }
        for (int node : check.check_product_nodes[r]) {
            species[node - check.check_reactions] = false;
        }
    }
    return species;
}

void read_blocked_sets(const FBA_model& model, std::array<Blocked_sets, 3>& blocked_sets) {
    for (int method = 0; method < 3; ++method) {
        Blocked_sets& set = blocked_sets[method];
        set.reactions.clear();
        set.species.clear();
        for (const auto& entry : model.reactions) {
            set.reactions.push_back(entry.second.blocked[method]);
        }
        for (const auto& entry : model.species) {
            set.species.push_back(entry.second.blocked[method]);
        }
    }
}
