/*
 * Checks saving against fixture files and real Level 2 models. An unedited load and save must give
 * back the same XML tree, and a second load and save must give identical bytes. A parameterized
 * test applies each edit from the shared edit table and compares the saved records with the added,
 * removed and changed sets expected from the loaded model. It then undoes every edit and expects
 * the original tree again. A last test checks how the reader handles bounds given by name,
 * repeated species references and undefined ids.
 */
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"
#include "tests/model/save_cases.h"
#include "tests/model/save_edit_table.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A save gives back the file it was loaded from, and after an edit differs only in the elements the
// edit touched.

using namespace save_cases;
using namespace save_edits;

namespace {

using xml_compare::compare_files;
using xml_compare::joined;
using xml_compare::record_changes;
using xml_compare::Record_changes;
using xml_compare::record_order;

// Each name is resolved through save_case to a file among the hand-made save cases.
const std::vector<std::string> fixtures{
    "bounds.xml",   "order.xml",         "undefined_ids.xml", "duplicate_references.xml",
    "no_notes.xml", "comments.xml",      "kinetic.xml",       "reused_ids.xml",
    "prefixed.xml", "prefixed_math.xml", "duplicate_ids.xml"};

// Loads path, saves it with no edit, and expects the same tree back; a second load and save of
// the saved file gives the same bytes.
void expect_saved_back(const std::string& path, const std::string& name) {
    SCOPED_TRACE(name);
    const std::string first = save_temp("first_" + name);
    const std::string second = save_temp("second_" + name);
    FBA_model model;
    ASSERT_EQ(load_model(model, path), 0);
    ASSERT_EQ(save_model(model, first).result, 0);
    EXPECT_EQ(joined(compare_files(path, first)), "");
    FBA_model again;
    ASSERT_EQ(load_model(again, first), 0);
    ASSERT_EQ(save_model(again, second).result, 0);
    // Byte equality, stricter than the tree comparison above, shows the save is stable once it
    // reads back its own output.
    EXPECT_TRUE(read_text(first) == read_text(second)) << "the second save differs from the first";
    std::remove(first.c_str());
    std::remove(second.c_str());
}

void expect_changes(const Record_changes& changes, const Expected& expected) {
    EXPECT_EQ(changes.added, expected.added) << changes.describe();
    EXPECT_EQ(changes.removed, expected.removed) << changes.describe();
    EXPECT_EQ(changes.changed, expected.changed) << changes.describe();
    // Any difference the comparer cannot class as an added, removed or changed record fails the
    // edit.
    EXPECT_TRUE(changes.other.empty()) << changes.describe();
}

} // namespace

TEST(SbmlSaveCases, FixturesAreSavedBackAsRead) {
    for (const std::string& name : fixtures) {
        expect_saved_back(save_case(name), name);
    }
}

TEST(SbmlSaveCases, RealLevel2ModelsAreSavedBackAsRead) {
    const std::vector<std::string> models = level2_models();
    if (models.empty()) {
        GTEST_SKIP() << "no Level 2 models at " << QM_MODELS_DIR;
    }
    for (const std::string& name : models) {
        expect_saved_back(std::string(QM_MODELS_DIR) + "/" + name, name);
    }
}

// Each edit, saved, changes exactly the records it touched; undone back to the load, the save is
// the file again.
class SbmlSaveEdits : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Models, SbmlSaveEdits,
                         ::testing::Values("kinetic.xml", "textbook_ecoli_core_L2.xml", "iJO1366_L2.xml"));

TEST_P(SbmlSaveEdits, OnlyTheTouchedRecordsDiffer) {
    const std::string name = GetParam();
    // Only the kinetic fixture uses fixed targets; the real models get targets chosen from the
    // loaded model.
    const bool fixture = name == "kinetic.xml";
    const std::string original = fixture ? save_case(name) : std::string(QM_MODELS_DIR) + "/" + name;
    if (!path_exists(original)) {
        GTEST_SKIP() << "no model at " << original;
    }
    const std::string saved = save_temp("edited_" + name);
    const std::string undone = save_temp("undone_" + name);
    for (const Edit_row& row : edit_rows()) {
        SCOPED_TRACE(row.name);
        // A fresh load for each row keeps one edit from leaking into the next row's expectations.
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        const Targets targets = fixture ? kinetic_targets() : real_model_targets(model);
        // Expectations are computed before the edit runs, from the model exactly as loaded.
        const Expected expected = expected_of(row, model, targets);
        quietly([&] {
            row.edit(model, targets);
            return 0;
        });
        const Save save = save_model(model, saved);
        ASSERT_EQ(save.result, 0);
        expect_changes(record_changes(original, saved), expected);
        // A save must warn exactly when the expectation marks the edit as leaving a dangling
        // reference or as warning.
        EXPECT_EQ(!save.warnings.empty(), expected.dangling || expected.warns) << joined(save.warnings);

        // Undoing every edit must restore a save that matches the original file, with no warnings,
        // whatever the edit was.
        undo_all(model);
        const Save again = save_model(model, undone);
        ASSERT_EQ(again.result, 0);
        EXPECT_EQ(joined(compare_files(original, undone)), "") << "after undo";
        EXPECT_TRUE(again.warnings.empty()) << joined(again.warnings);
    }
    std::remove(saved.c_str());
    std::remove(undone.c_str());
}

// What the model makes of what the program's conventions do not foresee.
TEST(SbmlSaveCases, ReaderCases) {
    struct Row {
        const char* fixture;
        std::function<void(const FBA_model&)> check;
    };
    const std::vector<Row> rows{
        {"bounds.xml",
         [](const FBA_model& m) {
             // Parameters that carry the convention's name rather than its id.
             const Reaction& named = m.reactions.at("R_named");
             EXPECT_EQ(named.lower_bound, -1000.0);
             EXPECT_EQ(named.upper_bound, 1000.0);
             EXPECT_EQ(named.objective_coefficient, 1.0);
             EXPECT_EQ(m.reactions.at("R_closed").lower_bound, 0.0);
             EXPECT_EQ(m.reactions.at("R_closed").upper_bound, 0.0);
         }},
        {"duplicate_references.xml",
         [](const FBA_model& m) {
             const Reaction& twice = m.reactions.at("R_twice");
             // The fixture lists E_3 twice among the reactants; the repeated references are summed
             // into one map entry, giving E_3 the coefficient 2.
             EXPECT_EQ(twice.reactants, (std::map<std::string, double>{{"E_1", 1.0}, {"E_3", 2.0}}));
             EXPECT_EQ(twice.products, (std::map<std::string, double>{{"E_4", 1.0}}));
         }},
        {"undefined_ids.xml",
         [](const FBA_model& m) {
             // M_p names a compartment the file does not define, so the model holds an empty
             // compartment for it, while R_1 still counts M_p among its reactants.
             EXPECT_EQ(m.species.at("M_p").compartment, "");
             EXPECT_EQ(m.species.at("M_a").compartment, "c");
             EXPECT_EQ(m.reactions.at("R_1").reactants,
                       (std::map<std::string, double>{{"M_a", 1.0}, {"M_p", 1.0}}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        FBA_model model;
        ASSERT_EQ(load_model(model, save_case(row.fixture)), 0);
        row.check(model);
    }
}
