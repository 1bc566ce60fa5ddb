#pragma once

#include "model/fba_model.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinModel.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

// The plain answer the consistency check must give: reaction j is blocked when no steady state
// N v = 0 (irreversible v >= 0, reversible free, every species balanced) has v_j != 0. An empty
// reaction is blocked; a reaction whose coefficients are all 0 never is.
struct Flux_reference {
    std::vector<bool> blocked;
    int solves = 0;
};

inline Flux_reference reference_blocked(const FBA_model& model, bool all_reversible) {
    std::map<std::string, int> row;
    for (const auto& entry : model.species)
        row.emplace(entry.first, static_cast<int>(row.size()));
    const int n_rows = static_cast<int>(row.size());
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
    // One programme drives as many reactions as it can to a flux of 1 (first forward, then the
    // reversible ones backward); per-reaction programmes settle the rest.
    Flux_reference result;
    std::vector<int> state(n, 0); // 0 open, 1 alive
    auto build = [&](int direction_of_reversible) {
        CoinModel lp;
        lp.setOptimizationDirection(-1.0);
        for (int r = 0; r < n_rows; ++r)
            lp.addRow(0, nullptr, nullptr, 0.0, 0.0);
        for (int k = 0; k < n; ++k) {
            std::vector<int> rows;
            std::vector<double> values;
            for (const auto& [r, c] : columns[k]) {
                rows.push_back(r);
                values.push_back(c);
            }
            lp.addColumn(static_cast<int>(rows.size()), rows.data(), values.data(),
                         reversible[k] ? -1000.0 : 0.0, 1000.0, 0.0);
        }
        for (int k = 0; k < n; ++k) {
            // indicator z_k <= v_k (or <= -v_k), z_k in [0, 1]
            int link = n_rows + k;
            lp.addRow(0, nullptr, nullptr, 0.0, COIN_DBL_MAX);
            double sign = reversible[k] ? direction_of_reversible : 1.0;
            lp.setElement(link, k, sign);
            lp.addColumn(0, nullptr, nullptr, 0.0, 1.0, state[k] == 0 ? 1.0 : 0.0);
            lp.setElement(link, n + k, -1.0);
        }
        return lp;
    };
    for (double direction : {1.0, -1.0}) {
        CoinModel lp = build(direction);
        ClpSimplex simplex;
        simplex.messageHandler()->setLogLevel(0);
        simplex.loadProblem(lp);
        simplex.primal();
        ++result.solves;
        const double* v = simplex.primalColumnSolution();
        for (int k = 0; k < n; ++k) {
            if (std::fabs(v[k]) > 1e-6)
                state[k] = 1;
        }
    }
    CoinModel base = build(1.0);
    ClpSimplex simplex;
    simplex.messageHandler()->setLogLevel(0);
    simplex.loadProblem(base);
    for (int k = 0; k < 2 * n; ++k)
        simplex.setObjectiveCoefficient(k, 0.0);
    for (int k = 0; k < n; ++k)
        simplex.setRowLower(n_rows + k, -COIN_DBL_MAX);
    result.blocked.assign(n, false);
    for (int k = 0; k < n; ++k) {
        if (empty[k]) {
            result.blocked[k] = true;
            continue;
        }
        if (state[k] == 1 || all_zero[k])
            continue;
        bool alive = false;
        for (double sense : {1.0, -1.0}) {
            if (sense < 0 && !reversible[k])
                break;
            simplex.setObjectiveCoefficient(k, sense);
            simplex.primal();
            ++result.solves;
            double value = simplex.primalColumnSolution()[k];
            simplex.setObjectiveCoefficient(k, 0.0);
            if (std::fabs(value) > 1e-6) {
                alive = true;
                break;
            }
        }
        result.blocked[k] = !alive;
    }
    return result;
}
