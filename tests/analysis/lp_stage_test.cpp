#include "analysis/lp_stage.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinModel.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Lp_run {
    std::map<int, bool> alive;
    int iterations = 0;
    std::string output;
};

// Rows: species, columns: combinations; the roles give each combination's direction.
Lp_run classify(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible) {
    Role_maps roles = build_role_maps(matrix, reversible);
    Lp_run run;
    testing::internal::CaptureStdout();
    run.alive = classify_reactions_by_lp(roles.reactions, roles.species, true, run.iterations);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

bool has(const std::string& output, const std::string& line) {
    return output.find(line) != std::string::npos;
}

} // namespace

TEST(LpStage, IrreversibleCycleIsAliveInThreeIterations) {
    // A -> B -> C -> A
    Lp_run run = classify({{{0, -1.0}, {2, 1.0}}, {{0, 1.0}, {1, -1.0}}, {{1, 1.0}, {2, -1.0}}},
                          {false, false, false});
    EXPECT_EQ(run.alive, (std::map<int, bool>{{0, true}, {1, true}, {2, true}}));
    EXPECT_EQ(run.iterations, 3);
    EXPECT_TRUE(has(run.output, "\nUnidirectional rs ALIVE after 1st round: 3 / 3\n")) << run.output;
    EXPECT_TRUE(has(run.output, "\nNumber of extra iterations: 0\n")) << run.output;
}

TEST(LpStage, BackwardOnlyReversibleIsDecidedInRoundThree) {
    // Irreversible A -> B (column 0) and reversible 4A <-> 4B (column 1), which can only run back.
    Lp_run run = classify({{{0, -1.0}, {1, -4.0}}, {{0, 1.0}, {1, 4.0}}}, {false, true});
    EXPECT_EQ(run.alive, (std::map<int, bool>{{0, true}, {1, true}}));
    EXPECT_EQ(run.iterations, 3);
    EXPECT_TRUE(has(run.output, "Bidirectional rs ALIVE after 2nd round: 0 / 2\n")) << run.output;
    EXPECT_TRUE(has(run.output, "Bidirectional rs ALIVE after 3rd round: 1 / 2\n")) << run.output;
}

TEST(LpStage, SpeciesWithOneCombinationMakesItObviouslyDead) {
    // A <-> B (A in nothing else), B <-> C and C <-> B.
    Lp_run run =
        classify({{{0, -1.0}}, {{0, 1.0}, {1, -1.0}, {2, 1.0}}, {{1, 1.0}, {2, -1.0}}}, {true, true, true});
    EXPECT_EQ(run.alive, (std::map<int, bool>{{0, false}, {1, true}, {2, true}}));
    EXPECT_TRUE(has(run.output, "\nThe number of obviously dead bidirectional reactions is: 1\n"))
        << run.output;
}

TEST(LpStage, OppositeParallelsNeedOneTargetedIteration) {
    // A <-> B twice: they carry flux only against each other, which rounds 2 and 3 forbid.
    Lp_run run = classify({{{0, -1.0}, {1, -1.0}}, {{0, 1.0}, {1, 1.0}}}, {true, true});
    EXPECT_EQ(run.alive, (std::map<int, bool>{{0, true}, {1, true}}));
    EXPECT_EQ(run.iterations, 4);
}

TEST(LpStage, DeadReversibleIsDecidedByTargeting) {
    // A <-> B and B <-> C with nothing else: neither can move.
    Lp_run run = classify({{{0, -1.0}}, {{0, 1.0}, {1, -1.0}}, {{1, 1.0}}}, {true, true});
    EXPECT_EQ(run.alive, (std::map<int, bool>{{0, false}, {1, false}}));
}

TEST(LpStage, PickNextTargetTakesGreatestWeightThenLowestIndex) {
    Role_maps roles = build_role_maps({{{0, -1.0}, {1, -1.0}, {2, 1.0}}}, {true, true, true});
    CoinModel build;
    for (int r = 0; r < 1 + 3; ++r)
        build.addRow(0, nullptr, nullptr, 0.0, 0.0);
    for (int c = 0; c < 6; ++c)
        build.addColumn(0, nullptr, nullptr, 0.0, 1.0, 0.0);
    ClpSimplex model;
    model.setLogLevel(0);
    model.loadProblem(build);
    EXPECT_EQ(pick_next_target(model, {0, 0, 0}, {1.0, 2.0, 2.0}, roles.species, roles.reactions), 1);
    EXPECT_DOUBLE_EQ(model.rowLower()[1 + 1], 0.0);
    EXPECT_LT(model.rowLower()[1 + 0], -1e300);
    EXPECT_DOUBLE_EQ(model.objective()[3 + 1], 1.0);
    EXPECT_DOUBLE_EQ(model.objective()[3 + 2], 0.0);
    // Weights that compare with nothing must not stall the loop.
    double nan = std::nan("");
    EXPECT_EQ(pick_next_target(model, {1, 0, 0}, {nan, nan, nan}, roles.species, roles.reactions), 1);
    EXPECT_EQ(pick_next_target(model, {1, 1, 1}, {1.0, 1.0, 1.0}, roles.species, roles.reactions), -1);
}

TEST(LpStage, NonFiniteCoefficientsStillEnd) {
    // Infinite weights make a NaN ratio weight; the targeted loop must still finish.
    double inf = std::numeric_limits<double>::infinity();
    Lp_run run = classify({{{0, -inf}, {1, inf}}, {{0, 1.0}, {1, -1.0}}}, {true, true});
    EXPECT_EQ(run.alive.size(), 2u);
}

TEST(LpStage, RatioWeightsFollowTheStoichiometry) {
    // Column 0 uses 2 A, column 1 makes 6 A and 1 B, column 2 uses 3 B; column 3 is apart.
    Role_maps roles = build_role_maps({{{0, -2.0}, {1, 6.0}}, {{1, 1.0}, {2, -3.0}}, {{3, 1.0}}},
                                      {false, false, false, false});
    std::map<int, int> index{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    std::vector<double> weights(4, -1.0);
    flux_ratio_weights(weights, index, {0, 1, 2, 3}, roles.species, roles.reactions, 0, 1.0);
    EXPECT_EQ(weights, (std::vector<double>{1.0, 3.0, 3.0, 3.0}));
}

TEST(LpStage, RatioWeightsWalkDeepChainsWithoutRecursion) {
    const int n = 200000;
    Role_map reactions;
    Role_map species;
    for (int k = 0; k < n; ++k) {
        for (int s : {k, k + 1}) {
            Role role{s == k ? 1 : 0, 1.0};
            reactions[k][s] = role;
            species[s][k] = role;
        }
    }
    std::map<int, int> index;
    std::vector<int> keys;
    for (int k = 0; k < n; ++k) {
        index[k] = k;
        keys.push_back(k);
    }
    std::vector<double> weights(n, -1.0);
    flux_ratio_weights(weights, index, keys, species, reactions, 0, 1.0);
    EXPECT_EQ(std::count(weights.begin(), weights.end(), 1.0), n);
}
