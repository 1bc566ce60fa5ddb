/*
 * Checks the Dynamic method's species verdicts (the blocked set at index 2 after
 * check_consistency) against one linear programme per species, first on 300 seeded random networks
 * and then on a sample of one real model. Each programme asks whether some steady flux can leave a
 * positive net amount of one species while every other species may also drain freely. A species
 * must count as producible exactly when the check did not mark it blocked.
 */
#include "checked_model.h"
#include "network_builder.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

// max d_j subject to N v = d, d >= 0, d_j <= 1, irreversible fluxes >= 0: j is producible when
// some steady flux leaves a positive net amount of j.
bool producible_alone(const FBA_model& model, const std::string& target) {
    // Rows are numbered in the species' iteration order, the same order in which the tests walk
    // the species.
    std::map<std::string, int> row_of;
    for (const auto& entry : model.species) {
        const int row = static_cast<int>(row_of.size());
        row_of[entry.first] = row;
    }
    const int rows = static_cast<int>(row_of.size());
    std::vector<int> starts{0};
    std::vector<int> indices;
    std::vector<double> values;
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<double> objective;
    for (const auto& entry : model.reactions) {
        // Keyed by row, so indices come out sorted, and a species on both sides keeps only its
        // product coefficient.
        std::map<int, double> column;
        for (const auto& s : entry.second.reactants) {
            column[row_of.at(s.first)] = -s.second;
        }
        for (const auto& s : entry.second.products) {
            column[row_of.at(s.first)] = s.second;
        }
        for (const auto& e : column) {
            indices.push_back(e.first);
            values.push_back(e.second);
        }
        starts.push_back(static_cast<int>(indices.size()));
        lower.push_back(entry.second.reversible ? -COIN_DBL_MAX : 0.0);
        upper.push_back(COIN_DBL_MAX);
        objective.push_back(0.0);
    }
    // Adds one drain column per species, with -1 in its row and flux 0 or more, so each row reads
    // N v - d = 0; only the target's drain is capped at 1 and carries the objective.
    for (const auto& entry : row_of) {
        indices.push_back(entry.second);
        values.push_back(-1.0);
        starts.push_back(static_cast<int>(indices.size()));
        lower.push_back(0.0);
        upper.push_back(entry.first == target ? 1.0 : COIN_DBL_MAX);
        objective.push_back(entry.first == target ? 1.0 : 0.0);
    }
    // Both row bounds are 0, so every species must balance exactly once the drains are counted.
    const std::vector<double> zero(rows, 0.0);
    ClpSimplex solver;
    solver.setLogLevel(0);
    solver.loadProblem(static_cast<int>(lower.size()), rows, starts.data(), indices.data(), values.data(),
                       lower.data(), upper.data(), objective.data(), zero.data(), zero.data());
    // Maximises. Fluxes scale freely, so the optimum is 0 or the cap 1; the 0.5 threshold keeps
    // solver noise near 0 from counting as production.
    solver.setOptimizationDirection(-1.0);
    solver.primal();
    return solver.objectiveValue() > 0.5;
}

void random_network(std::mt19937& rng, FBA_model& model) {
    // 1.0 appears twice, so it is drawn twice as often as each other coefficient.
    const double coefficients[] = {0.5, 1.0, 1.0, 2.0, 3.0, 1.5};
    std::uniform_int_distribution<int> species_count(2, 7);
    std::uniform_int_distribution<int> reaction_count(1, 7);
    std::uniform_int_distribution<int> side(0, 2);
    std::uniform_int_distribution<int> coefficient(0, 5);
    std::bernoulli_distribution reversible(0.25);
    const int s_count = species_count(rng);
    std::uniform_int_distribution<int> pick(0, s_count - 1);
    for (int s = 0; s < s_count; ++s) {
        add_species(model, "S" + std::to_string(s));
    }
    const int r_count = reaction_count(rng);
    for (int r = 0; r < r_count; ++r) {
        std::map<std::string, double> reactants;
        std::map<std::string, double> products;
        // Each side draws 0 to 2 species; a repeated pick overwrites the earlier coefficient, and
        // a reaction may end up with no species at all.
        for (int k = side(rng); k > 0; --k) {
            reactants["S" + std::to_string(pick(rng))] = coefficients[coefficient(rng)];
        }
        for (int k = side(rng); k > 0; --k) {
            products["S" + std::to_string(pick(rng))] = coefficients[coefficient(rng)];
        }
        add_reaction(model, "R" + std::to_string(r), reactants, products, reversible(rng));
    }
}

} // namespace

TEST(DynamicMethod, MatchesOneSpeciesProgrammes) {
    // A fixed seed makes every trial, and any reported trial number, reproducible.
    std::mt19937 rng(20261214);
    for (int trial = 0; trial < 300; ++trial) {
        Checked_model v;
        random_network(rng, v.model);
        // The consistency check prints a report; capturing stdout keeps it out of the test log.
        testing::internal::CaptureStdout();
        v.check_consistency(true);
        testing::internal::GetCapturedStdout();
        int j = 0;
        for (const auto& entry : v.model.species) {
            EXPECT_EQ(!v.check.blocked_sets[2].species[j], producible_alone(v.model, entry.first))
                << "trial " << trial << " species " << entry.first;
            ++j;
        }
    }
}

TEST(DynamicMethod, RealModelMatchesOneSpeciesProgrammes) {
    // Unpurged boundary species close this network: solver noise near the proof tolerance
    // must not pass for production.
    const std::string path = std::string(QM_MODELS_DIR) + "/iJR904_L2.xml";
    Checked_model v;
    testing::internal::CaptureStdout();
    const int loaded = v.model.load(path);
    testing::internal::GetCapturedStdout();
    // load returns 0 on success; without the model file the test is skipped rather than failed.
    if (loaded != 0) {
        GTEST_SKIP() << "no real model at " << path;
    }
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    testing::internal::GetCapturedStdout();
    int j = 0;
    for (const auto& entry : v.model.species) {
        // Only every twelfth species gets its own programme, so a model with 1200 species needs
        // 100 solves.
        if (j % 12 == 0) {
            EXPECT_EQ(!v.check.blocked_sets[2].species[j], producible_alone(v.model, entry.first))
                << entry.first;
        }
        ++j;
    }
}
