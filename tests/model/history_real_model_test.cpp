/*
 * Loads a model file from QM_MODELS_DIR, removes the species matching _b in one recorded step, and
 * compares saved files: undo must give back exactly the original bytes and redo the purged ones.
 * The test skips when the folder is absent.
 */
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool models_present() {
    struct stat info {};
    // stat returns 0 only when the path exists.
    return stat(QM_MODELS_DIR, &info) == 0;
}

// Saves quietly and returns the bytes written.
std::string saved(FBA_model& model, const std::string& name) {
    // The file is read back and deleted, so each call yields text to compare and leaves nothing in
    // the temp folder.
    const std::string path = testing::TempDir() + "history_real_" + name + ".xml";
    EXPECT_EQ(save_captured(model, path).result, 0);
    std::string bytes = read_text(path);
    std::remove(path.c_str());
    return bytes;
}

} // namespace

TEST(HistoryRealModel, BoundarySpeciesRemovalUndoesToTheSameFile) {
    if (!models_present()) {
        GTEST_SKIP() << "no models folder at " << QM_MODELS_DIR;
    }
    FBA_model model;
    // The console output of load is captured and dropped to keep the test quiet.
    testing::internal::CaptureStdout();
    const int loaded = model.load(std::string(QM_MODELS_DIR) + "/textbook_ecoli_core_L2.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    const std::string original = saved(model, "original");
    ASSERT_FALSE(original.empty());

    const std::size_t species_before = model.species.size();
    const int removed = model.remove_species_by_pattern("_b", 0, true);
    // The returned count must equal the shrink of the species map, 20 for this file.
    EXPECT_EQ(removed, 20);
    EXPECT_EQ(model.species.size(), species_before - 20);
    // No remaining reaction may name a removed species.
    for (const auto& reaction : model.reactions) {
        for (const auto* side : {&reaction.second.reactants, &reaction.second.products}) {
            for (const auto& term : *side) {
                EXPECT_EQ(model.species.count(term.first), 1u) << reaction.first << " keeps " << term.first;
            }
        }
    }
    const std::string purged = saved(model, "purged");
    EXPECT_NE(purged, original);

    model.undo();
    // current_step back at -1 shows the whole removal was one step.
    EXPECT_EQ(model.current_step, -1);
    EXPECT_TRUE(saved(model, "undone") == original);
    model.redo();
    EXPECT_TRUE(saved(model, "redone") == purged);
}
