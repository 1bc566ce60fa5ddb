/*
 * Decides, for each reaction combination, whether it can carry flux in some steady state, by
 * solving a series of linear programmes with Clp. build_model sets a zero balance row per species
 * and, per combination, a row tying its flux to a capped indicator column whose maximisation
 * pushes the flux up to 1 where it can move at all. classify_reactions_by_lp runs three broad
 * rounds: irreversible combinations, then reversible ones forward, then reversed after their
 * columns are flipped. Between rounds it applies structural rules that kill reversible
 * combinations without a solve, then targets the remaining undecided ones one at a time, in order
 * of flux_ratio_weights. All helpers share the Lp_tables positions and state vector, and every
 * decision moves a combination out of lp_undef once and is counted once in Lp_counters.
 */
#include "analysis/lp_stage.h"

#include "analysis/clean_solve.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinModel.hpp>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Largest finite double, used as the open side of row and column bounds so that reversible fluxes
// and relaxed indicator rows are unbounded.
constexpr double infinite = 1.7976931348623157e308;

// Counts every simplex solve of the stage, retries included, because it adds the change in
// clean_solve_counts around each call.
std::atomic<long> solve_count{0};

// Positions follow the map order of combination keys: index maps a key to its position, keys maps
// back, and rows maps a species key to its balance row. state holds lp_undef, lp_alive or lp_dead
// per position, and weights holds flux_ratio_weights output, with -1 meaning unset.
struct Lp_tables {
    std::map<int, int> index;
    std::vector<int> keys;
    std::map<int, int> rows;
    std::vector<bool> reversible;
    std::vector<int> state;
    std::vector<double> weights;
    int n_species = 0;
    int n_combinations = 0;
};

// Products count positive and every other role negative, so a species row sums its net production.
double signed_weight(const Role& role) {
    return is_product_role(role.code) ? role.weight : -role.weight;
}

// Rows below n_species are balances fixed at 0, and row n_species+i reads flux_i - z_i, where z_i
// is column n_combinations+i in [0,1]. With that row held at or above 0 and z_i maximised, z_i
// reaches 1 only if flux_i can reach 1, which by scaling means it can be positive at all.
// Reversible rows start open below and their z has objective 0, so the first solve asks only about
// irreversible combinations.
void build_model(CoinModel& model, const Lp_tables& t, const Combination_roles& combination_roles) {
    model.setOptimizationDirection(-1.0);
    for (int j = 0; j < t.n_species; ++j)
        model.addRow(0, nullptr, nullptr, 0.0, 0.0);
    for (int i = 0; i < t.n_combinations; ++i)
        model.addRow(0, nullptr, nullptr, t.reversible[i] ? -infinite : 0.0, infinite);
    std::vector<int> rows;
    std::vector<double> elements;
    for (int i = 0; i < t.n_combinations; ++i) {
        rows.clear();
        elements.clear();
        for (const auto& [s, role] : combination_roles.at(t.keys[i])) {
            rows.push_back(t.rows.at(s));
            elements.push_back(signed_weight(role));
        }
        rows.push_back(t.n_species + i);
        elements.push_back(1.0);
        model.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(),
                        t.reversible[i] ? -infinite : 0.0, infinite, 0.0);
    }
    for (int i = 0; i < t.n_combinations; ++i) {
        int row = t.n_species + i;
        double minus_one = -1.0;
        model.addColumn(1, &row, &minus_one, 0.0, 1.0, t.reversible[i] ? 0.0 : 1.0);
    }
}

// Later rounds ask only about the undecided combinations.
void aim_at_undecided(ClpSimplex& model, const Lp_tables& t) {
    // A decided combination's row opens below, so its z no longer constrains its flux. An
    // undecided one gets lower bound 0 and objective 1 on its z, so the next solve tries to push
    // every undecided flux to 1 in the column's current direction.
    for (int i = 0; i < t.n_combinations; ++i) {
        bool decided = t.state[i] != lp_undef;
        model.setRowLower(t.n_species + i, decided ? -infinite : 0.0);
        model.setObjectiveCoefficient(t.n_combinations + i, decided ? 0.0 : 1.0);
    }
}

// The stage's programme, loaded once. Every solve starts from the last basis that was a clean optimum;
// one that Clp does not report as cleanly optimal is repeated fresh with tight tolerances, and one that
// stays unclean decides nothing.
class Warm_programme {
  public:
    explicit Warm_programme(CoinModel& model) {
        solver.setLogLevel(0);
        solver.loadProblem(model);
        solver.setLogLevel(0);
    }
    // The first `count` column activities of a clean optimum, or nothing.
    std::vector<double> solve(int count) {
        // Edits to bounds, objective and coefficients keep the dimensions, so the stored status
        // array still fits the model.
        if (!last_basis_.empty())
            solver.copyinStatus(last_basis_.data());
        const long before = clean_solve_counts().solves;
        const bool clean = solve_cleanly(solver);
        solve_count += clean_solve_counts().solves - before;
        if (!clean)
            return {};
        // Clp keeps one status per column and one per row, hence the sum.
        const int total = solver.numberRows() + solver.numberColumns();
        last_basis_.assign(solver.statusArray(), solver.statusArray() + total);
        const double* activities = solver.primalColumnSolution();
        return std::vector<double>(activities, activities + count);
    }
    ClpSimplex solver;

  private:
    std::vector<unsigned char> last_basis_;
};

// Every count is printed against the total number of combinations, not against its own class;
// after the first round no reversible combination can be dead yet, so 0 is shown.
void print_round(const char* round, const Lp_tables& t, const Lp_counters& c, bool first_round) {
    int reversible = 0;
    for (bool r : t.reversible)
        reversible += r ? 1 : 0;
    int irreversible = t.n_combinations - reversible;
    int n = t.n_combinations;
    std::printf("\nUnidirectional rs DEAD after %s round: %i / %i\n", round, c.dead_irreversible, n);
    std::printf("Unidirectional rs ALIVE after %s round: %i / %i\n", round, c.alive_irreversible, n);
    std::printf("Unidirectional rs UNDEF after %s round: %i / %i\n", round,
                irreversible - c.dead_irreversible - c.alive_irreversible, n);
    std::printf("Bidirectional rs DEAD after %s round: %i / %i\n", round, first_round ? 0 : c.dead_reversible,
                n);
    std::printf("Bidirectional rs ALIVE after %s round: %i / %i\n", round, c.alive_reversible, n);
    std::printf("Bidirectional rs UNDEF after %s round: %i / %i\n", round,
                reversible - c.dead_reversible - c.alive_reversible, n);
}

} // namespace

long lp_stage_solve_count() {
    return solve_count.load();
}

void classify_after_solve(std::vector<int>& state, const std::vector<bool>& reversible,
                          const std::vector<double>& flux, Lp_counters& counters) {
    // An unclean solve returns an empty vector.
    if (flux.size() < state.size())
        return; // no clean optimum: nothing is proved
    for (size_t i = 0; i < state.size(); ++i) {
        if (state[i] != lp_undef)
            continue;
        // A reversible combination is proved alive when it moves either way and otherwise stays
        // undecided. An undecided irreversible combination is marked dead whenever its flux stays
        // at or below 0.99. The 0.99 leaves room for solver slack under the cap of 1.
        if (reversible[i]) {
            if (std::fabs(flux[i]) > 0.99) {
                state[i] = lp_alive;
                ++counters.alive_reversible;
            }
        } else if (flux[i] > 0.99) {
            state[i] = lp_alive;
            ++counters.alive_irreversible;
        } else {
            state[i] = lp_dead;
            ++counters.dead_irreversible;
        }
    }
}

// An alive combination, or an undecided irreversible one, means the species may still balance, so
// the result is -1; two open reversible combinations also give -1. Example: a species touching
// {dead, dead, reversible undecided} yields the last one's index.
int single_open_reaction(const std::vector<bool>& reversible, const std::map<int, int>& index,
                         const std::vector<int>& state, const std::map<int, Role>& combinations) {
    int candidate = -1;
    int candidates = 0;
    for (const auto& entry : combinations) {
        int i = index.at(entry.first);
        if (reversible[i] && state[i] == lp_undef) {
            candidate = i;
            ++candidates;
        } else if (state[i] != lp_dead) {
            return -1;
        }
    }
    return candidates == 1 ? candidate : -1;
}

// A species with only one possibly active combination stays at zero net production only if that
// combination carries nothing, so that combination is marked dead. The species of each newly dead
// combination are then checked again, in waves, until none yields a new one. The set removes
// duplicates when several species name the same combination, so each is counted once in
// dead_reversible.
void propagate_dead_bidirectionals(const std::vector<bool>& reversible, const std::map<int, int>& index,
                                   const std::map<int, int>& rows, const std::vector<int>& keys,
                                   const Species_combinations& species_combinations,
                                   const Combination_roles& combination_roles, std::vector<int>& state,
                                   int& dead_reversible, bool verbose) {
    std::vector<std::pair<int, int>> pending;
    for (const auto& [s, combinations] : species_combinations) {
        int open = single_open_reaction(reversible, index, state, combinations);
        if (open != -1)
            pending.push_back({rows.at(s), open});
    }
    while (!pending.empty()) {
        std::set<int> dying;
        for (const auto& entry : pending)
            dying.insert(entry.second);
        for (int i : dying) {
            state[i] = lp_dead;
            ++dead_reversible;
        }
        pending.clear();
        for (int i : dying) {
            for (const auto& entry : combination_roles.at(keys[i])) {
                int open =
                    single_open_reaction(reversible, index, state, species_combinations.at(entry.first));
                if (open != -1)
                    pending.push_back({rows.at(entry.first), open});
            }
        }
    }
    if (verbose)
        std::printf("\nThe number of dead bidirectionals is now: %i\n", dead_reversible);
}

// A neighbour sharing a species gets t / g, its own weight for that species over the current
// combination's: weights 3 and 2 give 1.5. Combinations not reachable from start_key get the
// exhausted frame's own weight.
void flux_ratio_weights(std::vector<double>& weights, const std::map<int, int>& index,
                        const std::vector<int>& keys, const Species_combinations& species_combinations,
                        const Combination_roles& combination_roles, int start_key, double w) {
    // Depth first as a recursion would walk it; each frame, once its species are done, carries on
    // from the lowest combination still without a weight.
    struct Frame {
        double w;
        std::map<int, Role>::const_iterator species;
        std::map<int, Role>::const_iterator species_end;
        std::map<int, Role>::const_iterator combination;
        bool inside = false;
    };
    size_t lowest_open = 0;
    std::vector<Frame> stack;
    // Each combination is entered at most once, so this reserve keeps push_back from reallocating
    // while the reference f is held.
    stack.reserve(weights.size() + 1);
    auto enter = [&](int key, double weight) {
        weights[index.at(key)] = weight;
        const auto& roles = combination_roles.at(key);
        stack.push_back(Frame{weight, roles.begin(), roles.end(), {}, false});
    };
    enter(start_key, w);
    while (!stack.empty()) {
        Frame& f = stack.back();
        bool descended = false;
        while (!descended && f.species != f.species_end) {
            const auto& combinations = species_combinations.at(f.species->first);
            // inside records that f.combination already walks this species' list, so returning
            // from a child resumes after the neighbour just entered instead of restarting the
            // list.
            if (!f.inside) {
                f.combination = combinations.begin();
                f.inside = true;
            }
            double g = f.species->second.weight;
            while (f.combination != combinations.end()) {
                int k = f.combination->first;
                double t = f.combination->second.weight;
                ++f.combination;
                if (weights[index.at(k)] == -1.0) {
                    enter(k, t / g);
                    descended = true;
                    break;
                }
            }
            if (!descended) {
                ++f.species;
                f.inside = false;
            }
        }
        if (descended)
            continue;
        // lowest_open only moves forward, since a weight once set never returns to -1.
        while (lowest_open < weights.size() && weights[lowest_open] != -1.0)
            ++lowest_open;
        if (lowest_open == weights.size()) {
            stack.pop_back();
            continue;
        }
        int key = keys[lowest_open];
        double carried = f.w;
        // The frame is reused for the new start rather than a new one being pushed, so the stack
        // does not grow across components.
        weights[lowest_open] = carried;
        const auto& roles = combination_roles.at(key);
        f.species = roles.begin();
        f.species_end = roles.end();
        f.inside = false;
    }
}

// weights is taken by value and left unchanged. Ties go to the lowest position because the
// comparison is strict, and unset weights of -1 never beat the starting best. Afterwards only the
// target's row is bounded below and only its z is in the objective, so the next solve asks about
// it alone.
int pick_next_target(ClpSimplex& model, const std::vector<int>& state, std::vector<double> weights,
                     const Species_combinations& species_combinations,
                     const Combination_roles& combination_roles) {
    int n_species = static_cast<int>(species_combinations.size());
    int n = static_cast<int>(combination_roles.size());
    int target = -1;
    double best = -1.0;
    int first_open = -1;
    for (int i = 0; i < n; ++i) {
        if (state[i] != lp_undef)
            continue;
        if (first_open == -1)
            first_open = i;
        if (weights[i] > best) {
            best = weights[i];
            target = i;
        }
    }
    // NaN weights compare with nothing: take the lowest undecided one so the loop moves on.
    if (target == -1)
        target = first_open;
    if (target == -1)
        return -1;
    for (int i = 0; i < n; ++i) {
        model.setRowLower(n_species + i, i == target ? 0.0 : -infinite);
        model.setObjectiveCoefficient(n + i, i == target ? 1.0 : 0.0);
    }
    return target;
}

// Negates the species coefficients of each listed column but leaves its +1 in the indicator row,
// so the column now tests flux in the opposite direction; flipping a column twice restores it.
void flip_reaction_columns(const std::vector<int>& columns, const Combination_roles& combination_roles,
                           const std::vector<int>& keys, const std::map<int, int>& rows, ClpSimplex& model) {
    for (int c : columns) {
        for (const auto& entry : combination_roles.at(keys[c])) {
            int row = rows.at(entry.first);
            model.modifyCoefficient(row, c, -model.matrix()->getCoefficient(row, c));
        }
    }
}

// species_combinations must hold every species that any combination names, since at() is used on
// it. A combination's reversibility is read from its first role, and one with no roles counts as
// irreversible.
std::map<int, bool> classify_reactions_by_lp(const Combination_roles& combination_roles,
                                             const Species_combinations& species_combinations, bool verbose,
                                             int& iterations) {
    Lp_tables t;
    t.n_combinations = static_cast<int>(combination_roles.size());
    t.n_species = static_cast<int>(species_combinations.size());
    for (const auto& [key, roles] : combination_roles) {
        t.index[key] = static_cast<int>(t.keys.size());
        t.keys.push_back(key);
        t.reversible.push_back(!roles.empty() && is_reversible_role(roles.begin()->second.code));
    }
    for (const auto& entry : species_combinations)
        t.rows.emplace(entry.first, static_cast<int>(t.rows.size()));
    t.state.assign(t.n_combinations, lp_undef);
    t.weights.assign(t.n_combinations, -1.0);
    std::map<int, bool> result;
    iterations = 0;
    if (t.n_combinations == 0)
        return result;
    // The weights are computed before any solve, starting from the first key with weight 1, and
    // only order the targets of the final loop.
    flux_ratio_weights(t.weights, t.index, t.keys, species_combinations, combination_roles, t.keys[0], 1.0);

    CoinModel build;
    build_model(build, t, combination_roles);
    Warm_programme programme(build);
    ClpSimplex& model = programme.solver;
    Lp_counters c;
    int nc = t.n_combinations;

    classify_after_solve(t.state, t.reversible, programme.solve(nc), c);
    if (verbose)
        print_round("1st", t, c, true);

    // A species in a single combination balances only if that combination carries nothing, so the
    // combination is dead without a solve.
    int obvious = 0;
    for (const auto& [s, combinations] : species_combinations) {
        if (combinations.size() != 1)
            continue;
        int i = t.index.at(combinations.begin()->first);
        if (t.state[i] == lp_undef) {
            t.state[i] = lp_dead;
            ++c.dead_reversible;
            ++obvious;
        }
    }
    if (verbose)
        std::printf("\nThe number of obviously dead bidirectional reactions is: %i\n", obvious);
    propagate_dead_bidirectionals(t.reversible, t.index, t.rows, t.keys, species_combinations,
                                  combination_roles, t.state, c.dead_reversible, verbose);

    aim_at_undecided(model, t);
    classify_after_solve(t.state, t.reversible, programme.solve(nc), c);
    if (verbose)
        print_round("2nd", t, c, false);

    // Round 3 tests the reverse direction of the still undecided columns; they stay flipped going
    // into the loop below.
    aim_at_undecided(model, t);
    std::vector<int> undecided;
    for (int i = 0; i < nc; ++i) {
        if (t.state[i] == lp_undef)
            undecided.push_back(i);
    }
    flip_reaction_columns(undecided, combination_roles, t.keys, t.rows, model);
    classify_after_solve(t.state, t.reversible, programme.solve(nc), c);
    if (verbose)
        print_round("3rd", t, c, false);

    // Each pass leaves the target decided, alive from a solve or marked dead, and every decision
    // bumps one counter once, so decided() grows and the loop ends.
    while (c.decided() < nc) {
        int target = pick_next_target(model, t.state, t.weights, species_combinations, combination_roles);
        if (target == -1)
            break;
        classify_after_solve(t.state, t.reversible, programme.solve(nc), c);
        if (t.state[target] == lp_undef && !t.reversible[target]) {
            t.state[target] = lp_dead; // only when its solve stayed unclean
            ++c.dead_irreversible;
        }
        // A target that is still undecided here is tried in its other direction before it is
        // declared dead.
        if (t.state[target] == lp_undef) {
            flip_reaction_columns({target}, combination_roles, t.keys, t.rows, model);
            classify_after_solve(t.state, t.reversible, programme.solve(nc), c);
        }
        if (t.state[target] == lp_undef) {
            t.state[target] = lp_dead;
            ++c.dead_reversible;
            propagate_dead_bidirectionals(t.reversible, t.index, t.rows, t.keys, species_combinations,
                                          combination_roles, t.state, c.dead_reversible, verbose);
        }
        ++c.extra_iterations;
    }
    if (verbose) {
        std::printf("\nThe number of dead is now: %i", c.dead_irreversible + c.dead_reversible);
        std::printf("\nNumber of extra iterations: %i\n", c.extra_iterations);
    }
    // Three broad rounds plus one per targeted combination.
    iterations = c.extra_iterations + 3;
    for (int i = 0; i < nc; ++i)
        result[t.keys[i]] = t.state[i] == lp_alive;
    return result;
}
