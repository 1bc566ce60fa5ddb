/*
 * Loads each real SBML model from the folder named by QM_MODELS_DIR and checks four things: the
 * load succeeds, it prints its opening line, and it yields the listed counts of species,
 * reactions, boundary species and reactions with genes. A second test checks a few known values in
 * the textbook model. Both tests skip when the folder is absent, so the suite still passes where
 * the models are not installed.
 */
#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

// Uses stat only to test whether the path can be reached; any failure, such as an absent folder or
// no permission, counts as no models.
bool models_present() {
    struct stat info {};
    return stat(QM_MODELS_DIR, &info) == 0;
}

// One row per model file; boundary and with_genes are matched against tallies made by walking the
// loaded maps.
struct Expected {
    const char* file;
    std::size_t species;
    int boundary;
    std::size_t reactions;
    int with_genes;
};

// Counts from the models folder's SOURCES.md (the L3 file carries no gene notes).
const Expected real_models[] = {
    {"mini_cobra_L2.xml", 26, 3, 18, 14},    {"textbook_ecoli_core_L2.xml", 92, 20, 95, 69},
    {"iJR904_L2.xml", 904, 143, 1075, 873},  {"salmonella_STM_L2.xml", 2147, 345, 2546, 2035},
    {"iJO1366_L2.xml", 1805, 0, 2583, 2123}, {"e_coli_core_L3fbc.xml", 72, 0, 95, 0},
};

} // namespace

TEST(SbmlRealModels, LoadWithTheirCounts) {
    if (!models_present()) {
        GTEST_SKIP() << "no models folder at " << QM_MODELS_DIR;
    }
    for (const Expected& expected : real_models) {
        FBA_model model;
        // Standard output is captured so the load's console text can be searched for the opening
        // line and shown if the load fails.
        testing::internal::CaptureStdout();
        const int result = model.load(std::string(QM_MODELS_DIR) + "/" + expected.file);
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0) << expected.file << "\n" << output;
        EXPECT_NE(output.find("Opened Model:"), std::string::npos) << expected.file;
        EXPECT_EQ(model.species.size(), expected.species) << expected.file;
        EXPECT_EQ(model.reactions.size(), expected.reactions) << expected.file;
        int boundary = 0;
        for (const auto& entry : model.species) {
            boundary += entry.second.boundary_condition ? 1 : 0;
        }
        EXPECT_EQ(boundary, expected.boundary) << expected.file;
        int with_genes = 0;
        for (const auto& entry : model.reactions) {
            with_genes += entry.second.genes.empty() ? 0 : 1;
        }
        EXPECT_EQ(with_genes, expected.with_genes) << expected.file;
    }
}

TEST(SbmlRealModels, TextbookDetails) {
    if (!models_present()) {
        GTEST_SKIP() << "no models folder at " << QM_MODELS_DIR;
    }
    FBA_model model;
    testing::internal::CaptureStdout();
    ASSERT_EQ(model.load(std::string(QM_MODELS_DIR) + "/textbook_ecoli_core_L2.xml"), 0);
    // The captured text is fetched and dropped only to end the capture before the checks run.
    testing::internal::GetCapturedStdout();
    const Reaction& acald = model.reactions.at("R_ACALD");
    EXPECT_EQ(acald.genes, (std::set<std::string>{"b0351", "b1241"}));
    EXPECT_TRUE(acald.reversible);
    const Reaction& atpm = model.reactions.at("R_ATPM");
    EXPECT_DOUBLE_EQ(atpm.lower_bound, 8.39);
    EXPECT_FALSE(atpm.reversible);
    EXPECT_EQ(model.flux_unit, "mmol_per_gDW_per_hr");
}
