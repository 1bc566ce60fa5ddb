#include "analysis/producibility.h"

#include "analysis/clean_solve.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <coin/CoinModel.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A drain above this in a clean joint solve makes its species worth a programme of its own.
const double hint_tolerance = 1e-7;
// Kept well below the drains that prove anything.
const double solver_tolerance = 1e-9;
// Fluxes scale freely, so the largest drain of one species alone is 0 or at least 1.
const double proof_drain = 0.5;

void mirror_roles(Role_map& roles) {
    for (auto& outer : roles) {
        for (auto& inner : outer.second) {
            inner.second.code ^= 1; // 0 <-> 1, 2 <-> 3
        }
    }
}

// The programme in plain arrays: one column per reaction, then one drain column per row.
struct Producibility_columns {
    std::vector<std::vector<std::pair<int, double>>> reactions; // (row, signed coefficient)
    std::vector<bool> reversible;
};

// Species made from nothing or from species already made, through one reaction run one way: each such
// step is a steady flux of the witnesses of its inputs plus a little of the reaction, so it proves
// production without a solve.
void propagate_producible(const Producibility_columns& p, int rows, std::vector<bool>& producible) {
    const int columns = static_cast<int>(p.reactions.size());
    std::vector<std::vector<int>> uses(rows); // row -> reaction * 2 + side it consumes on
    std::vector<int> missing(2 * columns, 0); // per reaction and direction: inputs not yet made
    for (int c = 0; c < columns; ++c) {
        for (const auto& [row, value] : p.reactions[c]) {
            if (value < 0) {
                uses[row].push_back(2 * c);
                ++missing[2 * c];
            } else if (p.reversible[c]) {
                uses[row].push_back(2 * c + 1);
                ++missing[2 * c + 1];
            }
        }
        if (!p.reversible[c])
            missing[2 * c + 1] = -1; // never runs backwards
    }
    std::vector<int> made;
    auto fire = [&](int way) {
        const int c = way / 2;
        const bool backward = way % 2 == 1;
        for (const auto& [row, value] : p.reactions[c]) {
            if ((backward ? value < 0 : value > 0) && !producible[row]) {
                producible[row] = true;
                made.push_back(row);
            }
        }
    };
    for (int way = 0; way < 2 * columns; ++way) {
        if (missing[way] == 0)
            fire(way);
    }
    for (int row = 0; row < rows; ++row) {
        if (producible[row])
            made.push_back(row);
    }
    while (!made.empty()) {
        const int row = made.back();
        made.pop_back();
        for (int way : uses[row]) {
            if (--missing[way] == 0)
                fire(way);
        }
        uses[row].clear();
    }
}

// Maximises one species' drain with every other drain free; producible when it reaches one half.
class Single_species_programme {
  public:
    Single_species_programme(const ClpSimplex& joint, int sink_start, int rows)
        : solver_(joint), sink_start_(sink_start) {
        for (int row = 0; row < rows; ++row) {
            solver_.setColumnUpper(sink_start + row, COIN_DBL_MAX);
            solver_.setObjectiveCoefficient(sink_start + row, 0.0);
        }
    }
    bool producible(int row) {
        const int column = sink_start_ + row;
        solver_.setColumnUpper(column, 1.0);
        solver_.setObjectiveCoefficient(column, 1.0);
        const bool clean = solve_cleanly(solver_);
        const double drain = solver_.primalColumnSolution()[column];
        solver_.setColumnUpper(column, COIN_DBL_MAX);
        solver_.setObjectiveCoefficient(column, 0.0);
        return clean && drain >= proof_drain;
    }

  private:
    ClpSimplex solver_;
    int sink_start_;
};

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
        row_of.emplace_hint(row_of.end(), entry.first, static_cast<int>(species_keys.size()));
        species_keys.push_back(entry.first);
    }
    const int rows = static_cast<int>(species_keys.size());

    Producibility_columns p;
    for (const auto& reaction : reaction_map) {
        std::vector<std::pair<int, double>> column;
        bool reversible = false;
        bool first = true;
        for (const auto& entry : reaction.second) {
            const Role& role = entry.second;
            if (first) {
                reversible = is_reversible_role(role.code);
                first = false;
            }
            const auto row = row_of.find(entry.first);
            if (row == row_of.end()) {
                continue;
            }
            column.emplace_back(row->second, is_product_role(role.code) ? role.weight : -role.weight);
        }
        p.reactions.push_back(std::move(column));
        p.reversible.push_back(reversible);
    }

    std::vector<bool> producible(rows, false);
    propagate_producible(p, rows, producible);
    int undecided = 0;
    for (int row = 0; row < rows; ++row)
        undecided += producible[row] ? 0 : 1;

    if (undecided > 0) {
        CoinModel build;
        build.setOptimizationDirection(-1.0);
        for (int row = 0; row < rows; ++row) {
            build.addRow(0, nullptr, nullptr, 0.0, 0.0);
        }
        std::vector<int> column_rows;
        std::vector<double> column_values;
        for (std::size_t c = 0; c < p.reactions.size(); ++c) {
            column_rows.clear();
            column_values.clear();
            for (const auto& [row, value] : p.reactions[c]) {
                column_rows.push_back(row);
                column_values.push_back(value);
            }
            build.addColumn(static_cast<int>(column_rows.size()), column_rows.data(), column_values.data(),
                            p.reversible[c] ? -COIN_DBL_MAX : 0.0, COIN_DBL_MAX, 0.0);
        }
        const int sink_start = static_cast<int>(p.reactions.size());
        const double minus_one = -1.0;
        for (int row = 0; row < rows; ++row) {
            // Species already proved drain freely and no longer count.
            build.addColumn(1, &row, &minus_one, 0.0, producible[row] ? COIN_DBL_MAX : 1.0,
                            producible[row] ? 0.0 : 1.0);
        }

        ClpSimplex solver;
        solver.setLogLevel(0);
        solver.loadProblem(build);
        solver.setLogLevel(0);
        // Feasibility slack of the default 1e-7 alone yields drains just above the hint tolerance.
        solver.setPrimalTolerance(solver_tolerance);
        std::unique_ptr<Single_species_programme> single;
        auto confirm = [&](int row) {
            if (!single)
                single = std::make_unique<Single_species_programme>(solver, sink_start, rows);
            return single->producible(row);
        };

        // Each clean joint solve maximises the summed drains of the undecided species, each capped at 1.
        // While some undecided species can be made that optimum is at least 1 (scale the flux until the
        // largest capped drain is 1), so a clean optimum below one half ends the search. A drain of one
        // half or more proves its species; a smaller one is only a hint, checked by the species' own
        // programme. Proved species then drain freely and the search goes on. A joint solve that stays
        // unclean, or one that proves nothing although its optimum says it should, leaves every
        // undecided species to its own programme.
        bool one_by_one = false;
        while (undecided > 0 && !one_by_one) {
            if (!solve_cleanly(solver)) {
                one_by_one = true;
                break;
            }
            const double* activity = solver.primalColumnSolution();
            double total = 0.0;
            for (int row = 0; row < rows; ++row) {
                if (!producible[row])
                    total += activity[sink_start + row];
            }
            if (total < proof_drain)
                break;
            std::vector<int> proved;
            std::vector<int> hints;
            for (int row = 0; row < rows; ++row) {
                if (producible[row])
                    continue;
                const double drain = activity[sink_start + row];
                if (drain >= proof_drain)
                    proved.push_back(row);
                else if (drain > hint_tolerance || std::isnan(drain))
                    hints.push_back(row);
            }
            for (int row : hints) {
                if (confirm(row))
                    proved.push_back(row);
            }
            if (proved.empty()) {
                one_by_one = true;
                break;
            }
            for (int row : proved) {
                producible[row] = true;
                solver.setColumnUpper(sink_start + row, COIN_DBL_MAX);
                solver.setObjectiveCoefficient(sink_start + row, 0.0);
            }
            undecided -= static_cast<int>(proved.size());
        }
        if (one_by_one) {
            for (int row = 0; row < rows; ++row) {
                if (!producible[row])
                    producible[row] = confirm(row);
            }
        }
    }

    for (int row = 0; row < rows; ++row) {
        result.emplace_hint(result.end(), species_keys[row], producible[row]);
        if (!producible[row]) {
            ++not_producible_count;
        }
    }
    return result;
}
