#include "model/fba_model.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"
#include "tests/model/save_edit_table.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

const char* const python = interop_python();

} // namespace

// The saved models read in libSBML without more errors than the originals and in COBRApy with
// what the originals give every species and reaction (formula, charge, notes, annotation, gene rule,
// subsystem, bounds, objective, ...) and the same growth rate.
class SbmlInterop : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        original = std::string(QM_MODELS_DIR) + "/" + GetParam();
        if (!exists(original)) {
            GTEST_SKIP() << "no model at " << original;
        }
        if (interop_python_missing()) {
            GTEST_SKIP() << "no " << python;
        }
    }

    std::string original;
};

INSTANTIATE_TEST_SUITE_P(RealModels, SbmlInterop,
                         ::testing::Values("iJO1366_L2.xml", "salmonella_STM_L2.xml",
                                           "textbook_ecoli_core_L2.xml"));

TEST_P(SbmlInterop, LibsbmlAndCobrapyReadTheSavedModelAsTheOriginal) {
    const std::string saved =
        testing::TempDir() + "qm_interop_" + std::to_string(getpid()) + "_" + GetParam();
    FBA_model model;
    ASSERT_EQ(load_quietly(model, original), 0);
    ASSERT_EQ(save_captured(model, saved).result, 0);

    const Check_run check = run_interop_check("'" + original + "' '" + saved + "'");
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    std::remove(saved.c_str());
}

// A deleted reaction, a changed upper bound and a renamed species leave every other species and
// reaction as COBRApy read them from the original.
TEST_P(SbmlInterop, AfterEditsWhatWasLeftAloneReadsAsTheOriginal) {
    const std::string saved =
        testing::TempDir() + "qm_interop_edited_" + std::to_string(getpid()) + "_" + GetParam();
    FBA_model model;
    ASSERT_EQ(load_quietly(model, original), 0);
    ASSERT_GE(model.reactions.size(), 3u);
    auto reaction = model.reactions.begin();
    const std::string deleted = reaction->first;
    const std::string changed = (++reaction)->first;
    const Reaction& user = (++reaction)->second;
    ASSERT_FALSE(user.reactants.empty());
    const std::string renamed = user.reactants.begin()->first;
    const std::string new_id = renamed + "_renamed";

    testing::internal::CaptureStdout();
    model.purge_reactions({deleted}, true, false);
    Reaction bound = model.reactions.at(changed);
    bound.upper_bound = bound.upper_bound == 7.5 ? 8.5 : 7.5;
    EXPECT_TRUE(model.set_reaction(changed, changed, bound));
    EXPECT_TRUE(model.set_species(renamed, new_id, model.species.at(renamed)));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(save_captured(model, saved).result, 0);

    const Check_run check =
        run_interop_check("'" + original + "' '" + saved + "' --deleted '" + deleted + "' --changed '" +
                          changed + "' --renamed '" + renamed + "=" + new_id + "'");
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    std::remove(saved.c_str());
}

// Bad bytes and references to characters XML forbids, which a lenient load takes, are saved as a
// file that libSBML reads without an error and libxml2 finds well-formed; ids whose bad bytes
// written as "_xHH_" would give an id the file already has are saved apart, so libSBML finds
// every id unique.
TEST(SbmlInterop, TextXmlForbidsIsSavedAsAFileStrictReadersTake) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << python;
    }
    for (const char* name : {"not_xml_text.xml", "fuzz/escaped_ids_equal_to_others.xml"}) {
        const std::string saved =
            testing::TempDir() + "qm_interop_" + std::to_string(getpid()) + "_not_xml_text.xml";
        FBA_model model;
        ASSERT_EQ(load_quietly(model, std::string(QM_TEST_DATA) + "/" + name), 0) << name;
        ASSERT_EQ(save_captured(model, saved).result, 0) << name;
        const Check_run check = run_interop_check("--strict '" + saved + "'");
        if (check.status == interop_skipped) {
            GTEST_SKIP() << check.output;
        }
        EXPECT_EQ(check.status, 0) << name << "\n" << check.output;
        std::remove(saved.c_str());
    }
}

// The notes the program writes for a reaction of its own are XHTML that libSBML takes, and the
// gene rule in them is the one COBRApy reads.
TEST(SbmlInterop, NotesOfNewReactionsAreXhtml) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << python;
    }
    FBA_model model;
    model.model_id = "new_notes";
    model.flux_unit = "mmol_per_gDW_per_hr";
    model.compartments["c"].name = "cytosol";
    model.species["M_a"].compartment = "c";
    Reaction& reaction = model.reactions["R_one"];
    reaction.genes = {"b0001"};
    reaction.reactants["M_a"] = 1.0;
    reaction.upper_bound = 10.0;
    model.reactions["R_none"].products["M_a"] = 1.0;
    const std::string saved =
        testing::TempDir() + "qm_interop_" + std::to_string(getpid()) + "_new_notes.xml";
    ASSERT_EQ(save_captured(model, saved).result, 0);
    Check_run check = run_interop_check("--strict '" + saved + "'");
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    check = run_interop_check("--gene-rule '" + saved + "' R_one b0001");
    EXPECT_EQ(check.status, 0) << check.output;
    std::remove(saved.c_str());
}

namespace {

// Sets QM_INTEROP_REQUIRED for one scope and puts back what it was.
class Required_setting {
  public:
    explicit Required_setting(const char* value) {
        const char* before = std::getenv("QM_INTEROP_REQUIRED");
        had_value = before != nullptr;
        old_value = had_value ? before : "";
        if (value != nullptr) {
            setenv("QM_INTEROP_REQUIRED", value, 1);
        } else {
            unsetenv("QM_INTEROP_REQUIRED");
        }
    }
    ~Required_setting() {
        if (had_value) {
            setenv("QM_INTEROP_REQUIRED", old_value.c_str(), 1);
        } else {
            unsetenv("QM_INTEROP_REQUIRED");
        }
    }

  private:
    bool had_value = false;
    std::string old_value;
};

} // namespace

// Under .ci/run a checker that cannot run fails the tests that need it; elsewhere they skip. An
// interpreter that is not there, and one without its site modules (-S: no libSBML, no COBRApy),
// stand for a machine without the checker.
TEST(InteropCheck, AMissingCheckerFailsOnlyWhenRequired) {
    struct Case {
        const char* setting; // null: unset
        bool required;
    };
    const Case settings[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}};
    for (const Case& c : settings) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        const Required_setting setting(c.setting);
        EXPECT_EQ(interop_required(), c.required);
        if (c.required) {
            EXPECT_FALSE(interop_python_missing());
        }
        Interop_checker missing_python;
        missing_python.python = "/nonexistent/python3";
        Interop_checker missing_modules;
        missing_modules.options = "-S";
        for (const Interop_checker& checker : {missing_python, missing_modules}) {
            SCOPED_TRACE(checker.python + " " + checker.options);
            const Check_run check = run_interop_check("--strict /nonexistent.xml", checker);
            if (c.required) {
                EXPECT_NE(check.status, interop_skipped);
                EXPECT_NE(check.status, 0);
                EXPECT_NE(check.output.find("required"), std::string::npos) << check.output;
            } else {
                EXPECT_EQ(check.status, interop_skipped) << check.output;
            }
        }
    }
}

namespace {

// One line of the checks after edits: label, original, saved and what the edit may change.
std::string edit_case(const std::string& label, const std::string& original, const std::string& saved,
                      const std::set<std::string>& touched = {}, bool dangling = false) {
    std::string line = "'" + label + "' '" + original + "' '" + saved + "'";
    for (const std::string& id : touched) {
        line += " --touched '" + id + "'";
    }
    return line + (dangling ? " --dangling-math\n" : "\n");
}

// Runs the checks of the lines in one go; false when a checker is missing.
bool edit_cases_checked(const std::string& lines) {
    const Check_run check = run_edited_cases(lines);
    if (check.status == interop_skipped) {
        return false;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    return true;
}

} // namespace

// After each edit of a kinetic model, and after its undo, libSBML finds no error the original does
// not have (but math left naming a removed id, which the save warns of), and COBRApy reads the
// original's bounds for every reaction the edit did not touch.
TEST(SbmlInterop, EditsOfAKineticModelAddNoError) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << python;
    }
    using namespace save_edits;
    const std::string original = save_cases::save_case("kinetic.xml");
    struct Row {
        std::string name;
        std::function<void(FBA_model&)> edit;
        Expected expected;
    };
    std::vector<Row> rows;
    const Targets targets = kinetic_targets();
    const std::vector<Edit_row> table = edit_rows();
    for (const Edit_row& row : table) {
        FBA_model model;
        ASSERT_EQ(save_cases::load_model(model, original), 0);
        const Expected expected = expected_of(row, model, targets);
        // Deleting a compartment leaves its species without one, which the program allows.
        if (expected.valid) {
            rows.push_back({row.name, [&row, &targets](FBA_model& m) { row.edit(m, targets); }, expected});
        }
    }
    // Targets of rules, initial and event assignments, and a modifier.
    for (const char* id : {"T", "Q", "E"}) {
        Expected expected;
        if (std::string(id) == "E") {
            expected.changed = {"reaction R_1"}; // its modifier
        }
        rows.push_back({std::string("rename ") + id,
                        [id](FBA_model& m) { m.set_species(id, std::string(id) + "_new", m.species.at(id)); },
                        expected});
    }
    for (const char* id : {"T", "Q"}) {
        rows.push_back(
            {std::string("remove ") + id, [id](FBA_model& m) { m.remove_species({id}, true); }, Expected()});
    }
    std::string cases;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        FBA_model model;
        ASSERT_EQ(save_cases::load_model(model, original), 0);
        save_cases::quietly([&] {
            row.edit(model);
            return 0;
        });
        files.push_back(save_cases::save_temp("interop_edited_" + std::to_string(i) + ".xml"));
        ASSERT_EQ(save_cases::save_model(model, files.back()).result, 0) << row.name;
        cases += edit_case(row.name, original, files.back(), row.expected.touched_reactions(),
                           row.expected.dangling);
        save_cases::undo_all(model);
        files.push_back(save_cases::save_temp("interop_undone_" + std::to_string(i) + ".xml"));
        ASSERT_EQ(save_cases::save_model(model, files.back()).result, 0) << row.name;
        cases += edit_case(row.name + ", undone", original, files.back());
    }
    const bool checked = edit_cases_checked(cases);
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
    if (!checked) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// A reaction whose file gives no bounds keeps COBRApy's defaults after a save, and one the file
// closes stays closed.
TEST(SbmlInterop, BoundsTheFileDoesNotGiveStayCobrapysDefaults) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << python;
    }
    const std::string original = save_cases::save_case("bounds.xml");
    const std::string saved = save_cases::save_temp("interop_bounds.xml");
    FBA_model model;
    ASSERT_EQ(save_cases::load_model(model, original), 0);
    ASSERT_EQ(save_cases::save_model(model, saved).result, 0);
    const bool checked = edit_cases_checked(edit_case("no edit", original, saved));
    std::remove(saved.c_str());
    if (!checked) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// Setting the upper bound of a reversible reaction the file gives no bounds writes that bound alone:
// COBRApy keeps its default lower bound rather than reading the reaction as irreversible.
TEST(SbmlInterop, ASetUpperBoundLeavesTheLowerToCobrapysDefault) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << python;
    }
    const std::string saved = save_cases::save_temp("interop_upper_only.xml");
    FBA_model model;
    ASSERT_EQ(save_cases::load_model(model, save_cases::save_case("bounds.xml")), 0);
    ASSERT_TRUE(model.reactions.at("R_local").reversible);
    save_cases::quietly([&] {
        Reaction reaction = model.reactions.at("R_local");
        reaction.upper_bound = 500.0;
        return model.set_reaction("R_local", "R_local", reaction);
    });
    ASSERT_EQ(save_cases::save_model(model, saved).result, 0);
    const Check_run check = run_interop_check("--bounds-of '" + saved + "' R_local");
    std::remove(saved.c_str());
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("R_local -1000 500"), std::string::npos) << check.output;
}
