#include "model/fba_model.h"
#include "model/save_edits.h"
#include "tests/model/file_helpers.h"
#include "tests/model/save_cases.h"
#include "tests/model/save_sequences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

// What the kept text names where no record is: math left naming a record that is gone names the id
// that record had last, never a record that took another id; the forms refuse exactly the ids the
// next save writes so, worked out from the model as it is now.

using namespace save_cases;
using namespace save_sequences;

namespace {

std::function<void(FBA_model&)> shift_delete(const std::string& id) {
    return [id](FBA_model& m) { m.remove_species({id}, true); };
}

const Step undo_step{"undo", [](FBA_model& m) { m.undo(); }};
const Step redo_step{"redo", [](FBA_model& m) { m.redo(); }};

// A sequence of steps on a fixture, a save and a load of it after each save, and what must hold after
// the last step: the ids the forms refuse and those they let pass, the math of the last save, its
// warnings.
struct Sequence {
    const char* name;
    const char* fixture;
    std::vector<Step> steps;
    std::vector<std::string> refused;
    std::vector<std::string> free;
    std::multiset<std::string> math;
    std::vector<std::string> warnings;
};

// Runs the sequences: after each save the file read back is the model in memory and names without a
// record what the model in memory names so; libSBML finds nothing the save did not warn of.
void run_sequences(const std::vector<Sequence>& sequences) {
    Interop_lines interop;
    std::vector<std::string> files;
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const std::string original = save_case(sequence.fixture);
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        std::string last;
        Save save{0, {}};
        take_steps(model, sequence.steps, [&](const Step& step) {
            files.push_back(save_temp("kept_names_" + std::to_string(files.size()) + ".xml"));
            last = files.back();
            save = save_model(model, last);
            ASSERT_EQ(save.result, 0);
            EXPECT_EQ(joined(read_back_differences(model, last)), "");
            FBA_model again;
            ASSERT_EQ(load_model(again, last), 0);
            EXPECT_EQ(kept_text_names(again), kept_text_names(model));
            interop.add(std::string(sequence.name) + ", " + step.name, original, last, save.warnings);
        });
        for (const std::string& id : sequence.refused) {
            EXPECT_TRUE(model.is_named_by_file(id)) << id;
        }
        for (const std::string& id : sequence.free) {
            EXPECT_FALSE(model.is_named_by_file(id)) << id;
        }
        EXPECT_EQ(math_names(last), sequence.math);
        EXPECT_EQ(save.warnings, sequence.warnings);
    }
    if (!interop.checked(files)) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

std::vector<std::string> gone_warnings(const std::string& id) {
    return {"reaction R1 names " + id + ", which is no longer in the model",
            "assignmentRule for V names " + id + ", which is no longer in the model"};
}

} // namespace

// The rule reads V = U * p1 and R1's law kf * U * A: U renamed to X, a new U added, X deleted.
TEST(KeptMath, MathNamingARemovedRecordNamesTheIdItHadLast) {
    const std::multiset<std::string> math_x{"X", "X", "p1", "kf", "A"};
    const std::multiset<std::string> math_u{"U", "U", "p1", "kf", "A"};
    run_sequences({
        {"rename U to X, add U, delete X",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          {"add U", add_species("U", "new U")},
          {"delete X", shift_delete("X")},
          save_step},
         {"X", "kf", "p1"},
         {"U"},
         math_x,
         gone_warnings("X")},
        {"the same with a save after each step",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          save_step,
          {"add U", add_species("U", "new U")},
          save_step,
          {"delete X", shift_delete("X")},
          save_step},
         {"X"},
         {"U"},
         math_x,
         gone_warnings("X")},
        {"delete X, undo, redo",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          {"delete X", shift_delete("X")},
          save_step,
          undo_step,
          save_step,
          redo_step,
          save_step},
         {"X"},
         {"U"},
         math_x,
         gone_warnings("X")},
        {"undone back to the rename",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          {"delete X", shift_delete("X")},
          undo_step,
          undo_step,
          save_step},
         {"kf"},
         {"X"},
         math_u,
         {}},
        {"delete U: the math names U, which the forms refuse",
         "renamed_math.xml",
         {{"delete U", shift_delete("U")}, save_step},
         {"U"},
         {"X"},
         math_u,
         gone_warnings("U")},
        // The model's own calls take what the forms refuse: the math then names an id no record has.
        {"delete U, add U",
         "renamed_math.xml",
         {{"delete U", shift_delete("U")}, {"add U", add_species("U", "new U")}, save_step},
         {"U_2"},
         {"X"},
         {"U_2", "U_2", "p1", "kf", "A"},
         gone_warnings("U_2")},
        {"rename U to X, delete X, rename A to X",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          {"delete X", shift_delete("X")},
          {"rename A to X", rename_species("A", "X")},
          save_step},
         {"X_2"},
         {"U", "A"},
         {"X_2", "X_2", "p1", "kf", "X"},
         gone_warnings("X_2")},
        {"delete X, rename back into U",
         "renamed_math.xml",
         {{"rename U to X", rename_species("U", "X")},
          {"rename X to U", rename_species("X", "U")},
          {"delete U", shift_delete("U")},
          save_step},
         {"U"},
         {"X"},
         math_u,
         gone_warnings("U")},
    });
}

// Every species of the fixtures in turn: moved to another id, a new species under its id, the moved
// one deleted. The new species is named by no math, whichever the file's math named.
TEST(KeptMath, ANewRecordUnderAnIdMathNamedIsNamedByNoMath) {
    Interop_lines interop;
    std::vector<std::string> files;
    for (const char* fixture : {"renamed_math.xml", "reused_ids.xml", "prefixed_math.xml"}) {
        FBA_model read;
        ASSERT_EQ(load_model(read, save_case(fixture)), 0);
        for (const auto& entry : read.species) {
            const std::string id = entry.first;
            SCOPED_TRACE(std::string(fixture) + ": " + id);
            FBA_model model;
            ASSERT_EQ(load_model(model, save_case(fixture)), 0);
            quietly([&] {
                rename_species(id, id + "_moved")(model);
                add_species(id, "new " + id)(model);
                shift_delete(id + "_moved")(model);
                return 0;
            });
            EXPECT_FALSE(model.is_named_by_file(id));
            files.push_back(save_temp("moved_" + std::to_string(files.size()) + ".xml"));
            const Save save = save_model(model, files.back());
            ASSERT_EQ(save.result, 0);
            EXPECT_EQ(joined(read_back_differences(model, files.back())), "");
            EXPECT_EQ(math_names(files.back()).count(id), 0u);
            for (const std::string& line : save.warnings) {
                EXPECT_EQ(line.find(" names " + id + ","), std::string::npos) << line;
            }
            interop.add(std::string(fixture) + " " + id, save_case(fixture), files.back(), save.warnings);
        }
    }
    if (!interop.checked(files)) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// An escaped id takes no id that math is left naming: a file's species whose id XML does not allow
// escapes to what a removed record was last called.
TEST(KeptMath, AnEscapedIdNeverTakesTheIdMathIsLeftNaming) {
    std::string text = read_text(save_case("renamed_math.xml"));
    const std::string plain_b = "<species id=\"B\"";
    text.replace(text.find(plain_b), plain_b.size(), "<species id=\"Y\xFF\"");
    const std::string product = "<speciesReference species=\"B\"/>";
    text.replace(text.find(product), product.size(), "<speciesReference species=\"Y\xFF\"/>");
    const std::string original = save_temp("escaped_math.xml");
    write_text(original, text);
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    ASSERT_EQ(model.species.count("Y\xFF"), 1u);
    quietly([&] {
        rename_species("U", "Y_xFF_")(model);
        shift_delete("Y_xFF_")(model);
        return 0;
    });
    EXPECT_TRUE(model.is_named_by_file("Y_xFF_"));
    const std::string saved = save_temp("escaped_math_saved.xml");
    const Save save = save_model(model, saved);
    ASSERT_EQ(save.result, 0);
    EXPECT_EQ(save.warnings, gone_warnings("Y_xFF_"));
    FBA_model again;
    ASSERT_EQ(load_model(again, saved), 0);
    EXPECT_EQ(again.species.count("Y_xFF_"), 0u);
    EXPECT_EQ(again.species.count("Y_xFF__2"), 1u);
    EXPECT_EQ(math_names(saved), (std::multiset<std::string>{"Y_xFF_", "Y_xFF_", "p1", "kf", "A"}));
    EXPECT_EQ(kept_text_names(again), kept_text_names(model));
    std::remove(original.c_str());
    std::remove(saved.c_str());
}

// A file that gives a species and a reaction one id (which SBML does not allow): math naming the id
// named the reaction as read too, and still does once the species is gone.
TEST(KeptMath, MathKeepsTheIdOfARecordOfAnotherKindReadUnderIt) {
    std::string text = read_text(save_case("renamed_math.xml"));
    const std::string reaction = "<reaction id=\"R1\"";
    text.replace(text.find(reaction), reaction.size(), "<reaction id=\"U\"");
    const std::string original = save_temp("shared_id_math.xml");
    write_text(original, text);
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    ASSERT_EQ(model.reactions.count("U"), 1u);
    quietly([&] {
        shift_delete("U")(model);
        return 0;
    });
    const std::string saved = save_temp("shared_id_math_saved.xml");
    ASSERT_EQ(save_model(model, saved).result, 0);
    EXPECT_EQ(math_names(saved), (std::multiset<std::string>{"U", "U", "p1", "kf", "A"}));
    std::remove(original.c_str());
    std::remove(saved.c_str());
}

// The forms refuse what the next save names without a record, and nothing that it no longer names.
TEST(KeptNames, AnIdIsFreeOnceNothingTheSaveKeepsNamesIt) {
    const auto purge_reaction = [](const char* id) {
        return [id](FBA_model& m) { m.purge_reactions({id}, true, false); };
    };
    // named_once.xml: A is named by R1 (a reactant, and its law k * A) only; R1 also names the
    // undefined species M_gone and holds the reference ref_a; P lies in the undefined compartment nowhere.
    const std::vector<std::string> ids{"A", "k", "M_gone", "ref_a", "nowhere", "B", "R1"};
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> refused; // of ids
    };
    const std::vector<Row> rows{
        {"as read", {}, {"k", "M_gone", "ref_a", "nowhere"}},
        {"purge A, which takes R1", {{"purge A", purge("A")}}, {"nowhere"}},
        {"purge A, save", {{"purge A", purge("A")}, save_step}, {"nowhere"}},
        {"purge R1", {{"purge R1", purge_reaction("R1")}}, {"nowhere"}},
        {"delete P", {{"delete P", shift_delete("P")}}, {"k", "M_gone", "ref_a"}},
        {"Shift+Delete A: R1's law still names it, its reference to A goes",
         {{"delete A", shift_delete("A")}},
         {"A", "k", "M_gone", "nowhere"}},
        {"purge A, undo", {{"purge A", purge("A")}, undo_step}, {"k", "M_gone", "ref_a", "nowhere"}},
        {"purge A, undo, redo", {{"purge A", purge("A")}, undo_step, redo_step}, {"nowhere"}},
        {"purge A, add A", {{"purge A", purge("A")}, {"add A", add_species("A", "new A")}}, {"nowhere"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FBA_model model;
        ASSERT_EQ(load_model(model, save_case("named_once.xml")), 0);
        take_steps(model, row.steps, [&](const Step&) {
            const std::string saved = save_temp("named_once_saved.xml");
            ASSERT_EQ(save_model(model, saved).result, 0);
            FBA_model again;
            ASSERT_EQ(load_model(again, saved), 0);
            EXPECT_EQ(kept_text_names(again), kept_text_names(model));
            std::remove(saved.c_str());
        });
        std::vector<std::string> refused;
        for (const std::string& id : ids) {
            if (model.is_named_by_file(id)) {
                refused.push_back(id);
            }
        }
        EXPECT_EQ(refused, row.refused);
    }
}

// A save of a Level 3 file keeps neither its parameters nor its kinetic laws: their ids are free.
TEST(KeptNames, ALevel3FileRefusesNoIdItsSaveDrops) {
    FBA_model model;
    ASSERT_EQ(load_model(model, save_case("level3_parameters.xml")), 0);
    for (const char* id : {"kglobal", "klocal"}) {
        EXPECT_FALSE(model.is_named_by_file(id)) << id;
    }
    EXPECT_EQ(kept_text_names(model), std::set<std::string>{});
    const std::string saved = save_temp("level3_parameters_saved.xml");
    ASSERT_EQ(save_model(model, saved).result, 0);
    const std::string text = read_text(saved);
    EXPECT_EQ(text.find("kglobal"), std::string::npos) << text;
    EXPECT_EQ(text.find("klocal"), std::string::npos) << text;
    std::remove(saved.c_str());
}

// The forms ask as the user types: the ids are worked out once for each state of the records.
TEST(KeptNames, TheIdsAreWorkedOutOnceForEachState) {
    FBA_model model;
    ASSERT_EQ(load_model(model, save_case("named_once.xml")), 0);
    EXPECT_EQ(model.kept_name_walks(), 0u);
    const auto ask = [&model] {
        for (const char* id : {"A", "Ab", "Abc", "k", "M_gone", "x"}) {
            model.is_named_by_file(id);
        }
    };
    ask();
    EXPECT_EQ(model.kept_name_walks(), 1u);
    ask();
    EXPECT_EQ(model.kept_name_walks(), 1u);
    quietly([&] {
        purge("A")(model);
        return 0;
    });
    ask();
    EXPECT_FALSE(model.is_named_by_file("k"));
    EXPECT_EQ(model.kept_name_walks(), 2u);
    quietly([&] {
        model.undo();
        return 0;
    });
    ask();
    EXPECT_TRUE(model.is_named_by_file("k"));
    EXPECT_EQ(model.kept_name_walks(), 3u);
}
