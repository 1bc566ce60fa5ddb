#pragma once

#include "analysis/heuristic_stage.h"

#include <map>
#include <vector>

class ClpSimplex;

// Decisions per combination index.
constexpr int lp_undef = 0;
constexpr int lp_alive = 1;
constexpr int lp_dead = -1;

struct Lp_counters {
    int dead_irreversible = 0;
    int alive_irreversible = 0;
    int dead_reversible = 0;
    int alive_reversible = 0;
    int extra_iterations = 0;
    int decided() const {
        return dead_irreversible + alive_irreversible + dead_reversible + alive_reversible;
    }
};

// Combination key -> true when it can carry flux in some steady state; iterations = extra + 3.
std::map<int, bool> classify_reactions_by_lp(const Combination_roles& combination_roles,
                                             const Species_combinations& species_combinations, bool verbose,
                                             int& iterations);

void classify_after_solve(std::vector<int>& state, const std::vector<bool>& reversible,
                          const std::vector<double>& flux, Lp_counters& counters);
// The one reversible undecided combination of a species whose others are all dead, or -1.
int single_open_reaction(const std::vector<bool>& reversible, const std::map<int, int>& index,
                         const std::vector<int>& state, const std::map<int, Role>& combinations);
void propagate_dead_bidirectionals(const std::vector<bool>& reversible, const std::map<int, int>& index,
                                   const std::map<int, int>& rows, const std::vector<int>& keys,
                                   const Species_combinations& species_combinations,
                                   const Combination_roles& combination_roles, std::vector<int>& state,
                                   int& dead_reversible, bool verbose);
void flux_ratio_weights(std::vector<double>& weights, const std::map<int, int>& index,
                        const std::vector<int>& keys, const Species_combinations& species_combinations,
                        const Combination_roles& combination_roles, int start_key, double w);
// Points the programme at the undecided combination of greatest weight; -1 when none is undecided.
int pick_next_target(ClpSimplex& model, const std::vector<int>& state, std::vector<double> weights,
                     const Species_combinations& species_combinations,
                     const Combination_roles& combination_roles);
void flip_reaction_columns(const std::vector<int>& columns, const Combination_roles& combination_roles,
                           const std::vector<int>& keys, const std::map<int, int>& rows, ClpSimplex& model);
// Simplex solves made by this stage since the program started.
long lp_stage_solve_count();
