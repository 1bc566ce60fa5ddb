/*
 * Runs check_consistency with all methods on each SBML file under QM_MODELS_DIR and compares both
 * blocked sets with reference_blocked reaction by reaction; a missing file skips its case rather
 * than failing.
 */
#include "checked_model.h"
#include "flux_reference.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace {

class RealModelsRodov : public testing::TestWithParam<const char*> {};

} // namespace

// Both RodovUreruz blocked sets equal the plain steady-state answer, reaction for reaction.
TEST_P(RealModelsRodov, BlockedSetsEqualPlainLp) {
    std::string path = std::string(QM_MODELS_DIR) + "/" + GetParam();
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no " << path;
    Checked_model vistrel;
    testing::internal::CaptureStdout();
    // Loading happens while output is captured, and the load status is asserted only after capture
    // ends, so a failed assert never returns with stdout still captured.
    int loaded = vistrel.model.load(path);
    vistrel.check_consistency(true);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<bool> expected = reference_blocked(vistrel.model, pass == 1).blocked;
        const std::vector<bool>& found = vistrel.check.blocked_sets[pass].reactions;
        ASSERT_EQ(found.size(), expected.size());
        int k = 0;
        // found and expected follow reactions map order, which lets each mismatch name its
        // reaction id.
        for (const auto& entry : vistrel.model.reactions) {
            EXPECT_EQ(found[k], expected[k]) << entry.first << " in pass " << pass;
            ++k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, RealModelsRodov,
                         testing::Values("mini_cobra_L2.xml", "textbook_ecoli_core_L2.xml", "iJR904_L2.xml",
                                         "salmonella_STM_L2.xml", "iJO1366_L2.xml", "e_coli_core_L3fbc.xml"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The instance name is the file name up to its first dot, with any
                             // character that is not a letter or digit turned into '_', as gtest
                             // names must be.
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
