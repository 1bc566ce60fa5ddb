/*
 * Checks the Dynamic method against drain programmes on every model file in the models directory,
 * and pins the blocked counts and printed summary of two models. Own_drain builds one Clp problem
 * per model with a free drain on each species and reuses it: each maximise call caps chosen drains
 * at 1, solves from the previous basis, re-solves unscaled from a slack basis when the result is
 * not clean, then restores bounds and objective.
 */
#include "checked_model.h"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> model_files() {
    std::vector<std::string> files;
    // An unreadable directory yields no files, which makes the first test skip.
    DIR* dir = opendir(QM_MODELS_DIR);
    if (dir == nullptr)
        return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            files.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order; sorting keeps the run order of the models stable.
    std::sort(files.begin(), files.end());
    return files;
}

// max d_j subject to N v = d, d >= 0, d_j <= 1 with every other drain free, irreversible fluxes
// >= 0, over the whole model; one solver re-solved from its last basis for every species.
class Own_drain {
  public:
    explicit Own_drain(const FBA_model& model) {
        std::map<std::string, int> row_of;
        for (const auto& entry : model.species)
            row_of.emplace(entry.first, static_cast<int>(row_of.size()));
        rows_ = static_cast<int>(row_of.size());
        std::vector<int> starts{0};
        std::vector<int> indices;
        std::vector<double> values, lower, upper, objective;
        for (const auto& entry : model.reactions) {
            std::map<int, double> column;
            for (const auto& s : entry.second.reactants)
                column[row_of.at(s.first)] = -s.second;
            for (const auto& s : entry.second.products)
                column[row_of.at(s.first)] = s.second;
            for (const auto& e : column) {
                // A coefficient of exactly 0, given or left by a species written on both sides,
                // stays out of the matrix.
                if (e.second == 0.0)
                    continue;
                indices.push_back(e.first);
                values.push_back(e.second);
            }
            starts.push_back(static_cast<int>(indices.size()));
            lower.push_back(entry.second.reversible ? -COIN_DBL_MAX : 0.0);
            upper.push_back(COIN_DBL_MAX);
            objective.push_back(0.0);
        }
        // Drain columns follow the reaction columns, so the drain of row r is column drains_ + r.
        drains_ = static_cast<int>(lower.size());
        for (int row = 0; row < rows_; ++row) {
            indices.push_back(row);
            values.push_back(-1.0);
            starts.push_back(static_cast<int>(indices.size()));
            lower.push_back(0.0);
            upper.push_back(COIN_DBL_MAX);
            objective.push_back(0.0);
        }
        const std::vector<double> zero(rows_, 0.0);
        solver_.setLogLevel(0);
        solver_.loadProblem(static_cast<int>(lower.size()), rows_, starts.data(), indices.data(),
                            values.data(), lower.data(), upper.data(), objective.data(), zero.data(),
                            zero.data());
        solver_.setOptimizationDirection(-1.0);
        // Later solves reuse this object, so the tolerance and the last basis carry over between
        // maximise calls.
        solver_.setPrimalTolerance(1e-9);
    }

    // Caps the drains of `rows` at 1 and maximises their sum (every other drain free); the drains of
    // a clean optimum (repeated from scratch, unscaled, when Clp reports otherwise).
    std::vector<double> maximise(const std::vector<int>& rows) {
        for (int row : rows) {
            solver_.setColumnUpper(drains_ + row, 1.0);
            solver_.setObjectiveCoefficient(drains_ + row, 1.0);
        }
        solver_.primal();
        const ClpSimplex* solved = &solver_;
        ClpSimplex fresh;
        // Status 0 with secondary status 0 is a clean optimum; anything else, such as
        // infeasibilities left after unscaling, triggers a second solve.
        if (solver_.status() != 0 || solver_.secondaryStatus() != 0) {
            // Copies with scaling mode 0, that is unscaled, and starts from an all-slack basis so
            // nothing of the warm start carries over; a copy that still ends unclean fails the
            // test.
            fresh = ClpSimplex(solver_, 0);
            fresh.allSlackBasis(true);
            fresh.setDualTolerance(1e-9);
            fresh.primal();
            EXPECT_TRUE(fresh.status() == 0 && fresh.secondaryStatus() == 0);
            solved = &fresh;
        }
        const double* activity = solved->primalColumnSolution();
        // Holds the drain of every species, indexed by row, not just the capped ones.
        std::vector<double> result(activity + drains_, activity + drains_ + rows_);
        // Undoes the caps on solver_ only, leaving it ready for the next call with its basis kept.
        for (int row : rows) {
            solver_.setColumnUpper(drains_ + row, COIN_DBL_MAX);
            solver_.setObjectiveCoefficient(drains_ + row, 0.0);
        }
        return result;
    }

  private:
    ClpSimplex solver_;
    int rows_ = 0;
    int drains_ = 0;
};

int count(const std::vector<bool>& bits) {
    return static_cast<int>(std::count(bits.begin(), bits.end(), true));
}

bool load_quietly(Checked_model& v, const std::string& path) {
    testing::internal::CaptureStdout();
    const int loaded = v.model.load(path);
    testing::internal::GetCapturedStdout();
    return loaded == 0;
}

} // namespace

// Every species the Dynamic method calls producible reaches 1/2 in its own programme and every
// other one stays below, on every real model there is. Fluxes scale freely, so a solution with a
// drain of 1/2 shows that species' own optimum is at least 1/2, and a summed optimum below 1/2
// over capped drains shows that none of them can be made.
TEST(DynamicMethodRealModels, AgreesWithOwnDrainProgrammes) {
    const std::vector<std::string> files = model_files();
    if (files.empty())
        GTEST_SKIP() << "no real models in " << QM_MODELS_DIR;
    for (const std::string& file : files) {
        Checked_model v;
        ASSERT_TRUE(load_quietly(v, std::string(QM_MODELS_DIR) + "/" + file)) << file;
        testing::internal::CaptureStdout();
        v.check_consistency(true);
        testing::internal::GetCapturedStdout();
        Own_drain own(v.model);
        std::vector<std::string> ids;
        std::vector<int> blocked;
        std::vector<int> open;
        int j = 0;
        for (const auto& entry : v.model.species) {
            ids.push_back(entry.first);
            (v.check.blocked_sets[2].species[j] ? blocked : open).push_back(j);
            ++j;
        }
        // Each capped drain is at most 1, and a producible species could be scaled to 1 on its
        // own, so a summed optimum below 0.5 rules out every blocked species in one solve.
        if (!blocked.empty()) {
            const std::vector<double> drains = own.maximise(blocked);
            double total = 0.0;
            for (int row : blocked)
                total += drains[row];
            EXPECT_LT(total, 0.5) << file;
        }
        // Each round maximises the summed drains of the species still open and drops those
        // reaching 0.5; with open {a, b, c}, a round giving a and b a drain of 1 leaves {c} for
        // the next.
        while (!open.empty()) {
            const std::vector<double> drains = own.maximise(open);
            std::vector<int> still;
            for (int row : open) {
                // Written as a negation, so a NaN drain also stays open.
                if (!(drains[row] >= 0.5))
                    still.push_back(row);
            }
            // When a round confirms nobody, each remaining species gets its own programme, and any
            // that stays below 0.5 fails.
            if (still.size() == open.size()) {
                for (int row : still) {
                    EXPECT_GE(own.maximise({row})[row], 0.5) << file << ": " << ids[row];
                }
                break;
            }
            open = still;
        }
    }
}

// Two models on which unscaled infeasibilities, amplified by large coefficients, once passed for
// production.
TEST(DynamicMethodRealModels, BlockedCountsOfAmplifiedModels) {
    struct Case {
        const char* file;
        int reactions;
        int species;
    };
    for (const Case& c : {Case{"iVS941_L2.xml", 768, 766}, Case{"iRsp1095_L2.xml", 1309, 1247}}) {
        Checked_model v;
        if (!load_quietly(v, std::string(QM_MODELS_DIR) + "/" + c.file)) {
            // GTEST_SKIP returns from the whole test, so a missing first file also skips the
            // second case.
            GTEST_SKIP() << "no " << c.file;
        }
        testing::internal::CaptureStdout();
        v.check_consistency(true);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(count(v.check.blocked_sets[2].reactions), c.reactions) << c.file;
        EXPECT_EQ(count(v.check.blocked_sets[2].species), c.species) << c.file;
        // The printed summary must carry the same counts, as in "768 reactions and 766 species
        // found blocked by the Dynamic method!" for the first case.
        EXPECT_NE(output.find(std::to_string(c.reactions) + " reactions and " + std::to_string(c.species) +
                              " species found blocked by the Dynamic method!\n"),
                  std::string::npos)
            << output;
    }
}
