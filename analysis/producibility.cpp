#include "analysis/producibility.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <coin/CoinModel.hpp>

#include <cmath>
#include <vector>

namespace {

// A drain above this is a proof that its species can be produced.
const double proof_tolerance = 1e-7;
// Kept well below the proof tolerance.
const double solver_tolerance = 1e-9;

void mirror_roles(Role_map& roles) {
    for (auto& outer : roles) {
        for (auto& inner : outer.second) {
            inner.second.code ^= 1; // 0 <-> 1, 2 <-> 3
        }
    }
}

bool proves_producible(double drain) {
    return std::isnan(drain) || drain > proof_tolerance;
}

} // namespace

std::map<int, bool> species_producibility_lp(Role_map reaction_map, Role_map species_map, int direction,
                                             int& not_producible_count) {
    not_producible_count = 0;
    std::map<int, bool> result;
    if (reaction_map.empty() || species_map.empty()) {
        return result;
    }
    if (direction >= 2) {
        mirror_roles(reaction_map);
        mirror_roles(species_map);
    }

    std::map<int, int> row_of;
    std::vector<int> species_keys;
    for (const auto& entry : species_map) {
        row_of[entry.first] = static_cast<int>(species_keys.size());
        species_keys.push_back(entry.first);
    }
    const int rows = static_cast<int>(species_keys.size());

    CoinModel build;
    build.setOptimizationDirection(-1.0);
    for (int row = 0; row < rows; ++row) {
        build.addRow(0, nullptr, nullptr, 0.0, 0.0);
    }
    std::vector<int> column_rows;
    std::vector<double> column_values;
    for (const auto& reaction : reaction_map) {
        column_rows.clear();
        column_values.clear();
        bool reversible = false;
        bool first = true;
        for (const auto& entry : reaction.second) {
            const Role& role = entry.second;
            if (first) {
                reversible = role.code >= 2;
                first = false;
            }
            const auto row = row_of.find(entry.first);
            if (row == row_of.end()) {
                continue;
            }
            column_rows.push_back(row->second);
            column_values.push_back(role.code % 2 == 1 ? role.weight : -role.weight);
        }
        build.addColumn(static_cast<int>(column_rows.size()), column_rows.data(), column_values.data(),
                        reversible ? -COIN_DBL_MAX : 0.0, COIN_DBL_MAX, 0.0);
    }
    const int sink_start = static_cast<int>(reaction_map.size());
    const double minus_one = -1.0;
    for (int row = 0; row < rows; ++row) {
        build.addColumn(1, &row, &minus_one, 0.0, 1.0, 1.0);
    }

    ClpSimplex solver;
    solver.setLogLevel(0);
    solver.loadProblem(build);
    solver.setLogLevel(0);
    // Feasibility slack of the default 1e-7 alone yields drains just above the proof tolerance.
    solver.setPrimalTolerance(solver_tolerance);
    // Any optimum serves the proof below, so the primal simplex, which warm-starts the
    // re-solves and beats the barrier on these sparse programmes, does every solve.
    solver.primal();

    // A drain above the tolerance proves its species producible, but a zero drain in one optimum
    // proves nothing. Re-solve over the undecided species, freeing the drains already proved,
    // until a solve proves nothing new. Fluxes scale freely, so while some undecided species
    // can be made the optimum is at least 1 (scale until the largest capped drain is 1); an
    // optimum below one half is solver noise and proves nothing.
    std::vector<bool> producible(rows, false);
    int undecided = rows;
    while (undecided > 0) {
        const double* activity = solver.primalColumnSolution();
        double total = 0.0;
        for (int row = 0; row < rows; ++row) {
            if (!producible[row]) {
                total += activity[sink_start + row];
            }
        }
        if (!(total >= 0.5) && !std::isnan(total)) {
            break;
        }
        int proved = 0;
        for (int row = 0; row < rows; ++row) {
            if (!producible[row] && proves_producible(activity[sink_start + row])) {
                producible[row] = true;
                ++proved;
            }
        }
        undecided -= proved;
        if (proved == 0 || undecided == 0) {
            break;
        }
        for (int row = 0; row < rows; ++row) {
            if (producible[row]) {
                solver.setColumnUpper(sink_start + row, COIN_DBL_MAX);
                solver.setObjectiveCoefficient(sink_start + row, 0.0);
            }
        }
        solver.setLogLevel(0);
        solver.primal();
    }

    for (int row = 0; row < rows; ++row) {
        result[species_keys[row]] = producible[row];
        if (!producible[row]) {
            ++not_producible_count;
        }
    }
    return result;
}
