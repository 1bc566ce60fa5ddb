/*
 * Writes a linear chain of 5000 reactions to a temporary SBML file, loads it and runs all three
 * check methods with stdout captured. It then requires that no method marks any reaction or
 * species blocked, and that the printed summary shows zero counts.
 */
#include "chain_sbml.h"
#include "checked_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

// A long open chain read from a real SBML file: every reaction carries flux and every species is made.
TEST(Chain, LongChainFromSbmlIsAlive) {
    const std::string path = testing::TempDir() + "quillmap_chain_test.xml";
    const int n = 5000;
    ASSERT_TRUE(write_chain_sbml(path, n));
    Checked_model v;
    testing::internal::CaptureStdout();
    const int loaded = v.model.load(path);
    v.check_consistency(true);
    const std::string output = testing::internal::GetCapturedStdout();
    // The file is removed before the load result is asserted, so a failed load still leaves no
    // file behind.
    std::remove(path.c_str());
    ASSERT_EQ(loaded, 0);
    // R_EX plus R_1 to R_n gives n + 1 reactions; M_A1 to M_An gives n species.
    EXPECT_EQ(v.model.reactions.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(v.model.species.size(), static_cast<std::size_t>(n));
    for (int method = 0; method < 3; ++method) {
        const auto& reactions = v.check.blocked_sets[method].reactions;
        const auto& species = v.check.blocked_sets[method].species;
        EXPECT_EQ(std::count(reactions.begin(), reactions.end(), true), 0) << method;
        EXPECT_EQ(std::count(species.begin(), species.end(), true), 0) << method;
    }
    // On a miss, only the last 600 characters of the long output are shown.
    EXPECT_NE(
        output.find("\n0 (uni: 0 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 0(0) "
                    "iterations!\n0 reactions found blocked by the Bidirectional RodovUreruz method in "
                    "0(0) iterations!\n0 reactions and 0 species found blocked by the Dynamic method!\n"),
        std::string::npos)
        << output.substr(output.size() > 600 ? output.size() - 600 : 0);
}
