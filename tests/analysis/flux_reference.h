#pragma once

#include "model/fba_model.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinModel.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

// The plain answer the consistency check must give: reaction j is blocked when no steady state
// N v = 0 (irreversible v >= 0, reversible free, every species balanced) has v_j != 0. An empty
// reaction is blocked; a reaction whose coefficients are all 0 never is.
//
// The programme is scale-free: flux columns are unbounded, and reaction j counts as alive only
// when some solution pushes v_j (or -v_j) to 1 through an indicator z in [0, 1] with z <= v_j.
// So solver noise of 1e-5 on a flux cannot pass for a proof.
struct Flux_reference {
    std::vector<bool> blocked;
    int solves = 0;
};

// quick: first drive every reaction at once (irreversible ones, then reversible forward, then
// backward), then one programme per reaction still open. Otherwise every reaction gets its own
// programmes (a flux-variability run), re-solved from the previous basis.
inline Flux_reference reference_blocked(const FBA_model& model, bool all_reversible, bool quick = true) {
    std::map<std::string, int> row;
    for (const auto& entry : model.species)
        row.emplace(entry.first, static_cast<int>(row.size()));
    const int m = static_cast<int>(row.size());
    const int n = static_cast<int>(model.reactions.size());
    std::vector<std::map<int, double>> columns(n);
    std::vector<bool> reversible(n), empty(n), all_zero(n);
    int j = 0;
    for (const auto& [id, reaction] : model.reactions) {
        for (const auto& [s, c] : reaction.reactants)
            columns[j][row.at(s)] = -c;
        for (const auto& [s, c] : reaction.products)
            columns[j][row.at(s)] = c;
        reversible[j] = all_reversible || reaction.reversible;
        empty[j] = reaction.reactants.empty() && reaction.products.empty();
        bool zero = true;
        for (const auto& entry : columns[j])
            zero = zero && entry.second == 0.0;
        all_zero[j] = !empty[j] && zero;
        ++j;
    }
    // Rows: species, forward links (v_j - f_j >= 0), backward links (-v_j - b_j >= 0).
    // Columns: v, f, b. A link is switched on by its row's lower bound.
    CoinModel lp;
    lp.setOptimizationDirection(-1.0);
    for (int r = 0; r < m + 2 * n; ++r)
        lp.addRow(0, nullptr, nullptr, r < m ? 0.0 : -COIN_DBL_MAX, r < m ? 0.0 : COIN_DBL_MAX);
    for (int k = 0; k < n; ++k) {
        std::vector<int> rows;
        std::vector<double> values;
        for (const auto& [r, c] : columns[k]) {
            rows.push_back(r);
            values.push_back(c);
        }
        rows.push_back(m + k);
        values.push_back(1.0);
        rows.push_back(m + n + k);
        values.push_back(-1.0);
        lp.addColumn(static_cast<int>(rows.size()), rows.data(), values.data(),
                     reversible[k] ? -COIN_DBL_MAX : 0.0, COIN_DBL_MAX, 0.0);
    }
    const double minus_one = -1.0;
    for (int k = 0; k < 2 * n; ++k) {
        int link = m + k;
        lp.addColumn(1, &link, &minus_one, 0.0, 1.0, 0.0);
    }
    ClpSimplex simplex;
    simplex.messageHandler()->setLogLevel(0);
    simplex.loadProblem(lp);

    Flux_reference result;
    std::vector<bool> alive(n, false);
    auto reset = [&]() {
        for (int k = 0; k < 2 * n; ++k) {
            simplex.setRowLower(m + k, -COIN_DBL_MAX);
            simplex.setObjectiveCoefficient(n + k, 0.0);
        }
    };
    auto activate = [&](int k, bool backward) {
        int link = backward ? n + k : k;
        simplex.setRowLower(m + link, 0.0);
        simplex.setObjectiveCoefficient(n + link, 1.0);
    };
    auto solve_and_mark = [&]() {
        simplex.primal();
        ++result.solves;
        const double* v = simplex.primalColumnSolution();
        for (int k = 0; k < n; ++k) {
            if (v[k] > 0.5 || (reversible[k] && v[k] < -0.5))
                alive[k] = true;
        }
    };
    std::vector<bool> closed(n, false); // proved blocked
    auto open = [&](int k) { return !alive[k] && !closed[k] && !empty[k] && !all_zero[k]; };
    if (quick) {
        // Repeat each kind of round while it proves something new.
        for (int round = 0; round < 3; ++round) {
            for (bool progress = true; progress;) {
                int before = static_cast<int>(std::count(alive.begin(), alive.end(), true));
                reset();
                bool any = false;
                for (int k = 0; k < n; ++k) {
                    bool wanted = round == 0 ? !reversible[k] : reversible[k];
                    if (open(k) && wanted) {
                        activate(k, round == 2);
                        any = true;
                    }
                }
                if (!any)
                    break;
                solve_and_mark();
                progress = std::count(alive.begin(), alive.end(), true) > before;
                // Nothing new and an optimum below one indicator: no open irreversible
                // reaction can carry flux at all.
                if (!progress && round == 0 && simplex.objectiveValue() < 0.5) {
                    for (int k = 0; k < n; ++k)
                        closed[k] = closed[k] || (open(k) && !reversible[k]);
                }
            }
        }
    }
    // One reaction at a time on the bare network: only the reaction under test is capped at 1.
    CoinModel bare;
    bare.setOptimizationDirection(-1.0);
    for (int r = 0; r < m; ++r)
        bare.addRow(0, nullptr, nullptr, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        std::vector<int> rows;
        std::vector<double> values;
        for (const auto& [r, c] : columns[k]) {
            rows.push_back(r);
            values.push_back(c);
        }
        bare.addColumn(static_cast<int>(rows.size()), rows.data(), values.data(),
                       reversible[k] ? -COIN_DBL_MAX : 0.0, COIN_DBL_MAX, 0.0);
    }
    ClpSimplex single;
    single.messageHandler()->setLogLevel(0);
    single.loadProblem(bare);
    for (int k = 0; k < n; ++k) {
        for (double sense : {1.0, -1.0}) {
            if (!open(k) || (sense < 0 && !reversible[k]))
                continue; // a flux-variability run still stops once the reaction is proved alive
            single.setColumnBounds(k, reversible[k] ? -1.0 : 0.0, 1.0);
            single.setObjectiveCoefficient(k, sense);
            single.primal();
            ++result.solves;
            const double* v = single.primalColumnSolution();
            for (int j = 0; j < n; ++j) {
                if ((quick || j == k) && std::fabs(v[j]) > 0.5)
                    alive[j] = true;
            }
            single.setObjectiveCoefficient(k, 0.0);
            single.setColumnBounds(k, reversible[k] ? -COIN_DBL_MAX : 0.0, COIN_DBL_MAX);
        }
    }
    result.blocked.assign(n, false);
    for (int k = 0; k < n; ++k)
        result.blocked[k] = empty[k] || (!alive[k] && !all_zero[k]);
    return result;
}
