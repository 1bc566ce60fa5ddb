#include "model/fba_model.h"
#include "model/record_fields.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Sequences of edits with saves between them: after each save the file read back is the model in
// memory, what the save kept of the file follows the elements it belonged to, whatever later takes
// their ids, and libSBML finds no error the original lacked but those the save warned of.

using namespace save_cases;

namespace {

using xml_compare::joined;

// The records of a that b lacks or holds with other fields, and the reverse, a line each.
template <typename Map>
void compare_records(const char* kind, const Map& a, const Map& b, std::vector<std::string>& lines) {
    for (const auto& entry : a) {
        const auto found = b.find(entry.first);
        if (found == b.end()) {
            lines.push_back(std::string(kind) + " " + entry.first + " is not read back");
        } else if (field_key(entry.second) != field_key(found->second)) {
            lines.push_back(std::string(kind) + " " + entry.first + " is read back with other fields");
        }
    }
    for (const auto& entry : b) {
        if (a.count(entry.first) == 0) {
            lines.push_back(std::string(kind) + " " + entry.first + " is read back but not in memory");
        }
    }
}

// What differs between the model in memory and the file it saved, read again.
std::vector<std::string> read_back_differences(const FBA_model& memory, const std::string& path) {
    FBA_model again;
    if (load_model(again, path) != 0) {
        return {"the saved file does not load"};
    }
    std::vector<std::string> lines;
    compare_records("compartment", memory.compartments, again.compartments, lines);
    compare_records("species", memory.species, again.species, lines);
    compare_records("reaction", memory.reactions, again.reactions, lines);
    return lines;
}

// The libSBML error numbers a save's warnings stand for.
std::set<std::string> errors_warned_of(const std::vector<std::string>& warnings) {
    std::set<std::string> errors;
    for (const std::string& line : warnings) {
        if (line.find(", which is no longer in the model") != std::string::npos) {
            errors.insert("10215");
        } else if (line.find(" no species, which SBML does not allow") != std::string::npos) {
            errors.insert("21101");
        } else if (line.find(" is empty, which SBML does not allow") != std::string::npos) {
            errors.insert("20203");
        } else if (line.find(" no compartment, which SBML does not allow") != std::string::npos) {
            errors.insert("1015");
        }
    }
    return errors;
}

// The saves of a sequence, checked by libSBML and COBRApy in one run at the end.
class Interop_lines {
  public:
    void add(const std::string& label, const std::string& original, const std::string& saved,
             const std::vector<std::string>& warnings) {
        lines_ += "'" + label + "' '" + original + "' '" + saved + "'";
        for (const std::string& error : errors_warned_of(warnings)) {
            lines_ += " --allow " + error;
        }
        lines_ += "\n";
    }
    // False when libSBML or COBRApy is missing.
    bool checked() {
        if (interop_python_missing()) {
            return false;
        }
        const Check_run check = run_edited_cases(lines_);
        if (check.status == interop_skipped) {
            return false;
        }
        EXPECT_EQ(check.status, 0) << check.output;
        return true;
    }

  private:
    std::string lines_;
};

// One step of a sequence: an edit, or a save (edit empty) whose file then gets checked.
struct Step {
    std::string name;
    std::function<void(FBA_model&)> edit;
};

const Step save_step{"save", nullptr};

std::function<void(FBA_model&)> purge(const std::string& id) {
    return [id](FBA_model& m) { m.purge_species({id}, true, false); };
}

std::function<void(FBA_model&)> add_species(const std::string& id, const std::string& name) {
    return [id, name](FBA_model& m) {
        Species species;
        species.name = name;
        species.compartment = "cell";
        m.set_species("", id, species);
    };
}

std::function<void(FBA_model&)> rename_species(const std::string& from, const std::string& to) {
    return [from, to](FBA_model& m) { m.set_species(from, to, m.species.at(from)); };
}

// The elements of the saved file's model that set variable (a rule's variable, an initial
// assignment's symbol), by name: "assignmentRule", ...
std::vector<std::string> setters_of(const std::string& path, const std::string& variable) {
    pugi::xml_document document;
    std::vector<std::string> found;
    if (!load_document(document, path)) {
        return {"unreadable"};
    }
    const pugi::xml_node model = model_node(document);
    for (pugi::xml_node node = model; node; node = xml_compare::next_node(node, model)) {
        if (node.type() == pugi::node_element && (variable == node.attribute("variable").value() ||
                                                  variable == node.attribute("symbol").value())) {
            found.push_back(xml_compare::local_name(node.name()));
        }
    }
    return found;
}

// The text of every <ci> in the saved file, trimmed.
std::multiset<std::string> math_names(const std::string& path) {
    pugi::xml_document document;
    std::multiset<std::string> names;
    load_document(document, path);
    for (pugi::xml_node node = document.first_child(); node; node = xml_compare::next_node(node, document)) {
        if (node.type() == pugi::node_element && xml_compare::local_name(node.name()) == "ci") {
            names.insert(trimmed(node.child_value()));
        }
    }
    return names;
}

} // namespace

// Purged, then its id taken again by a rename or a new species, with saves between or not: what the
// purge took from the file stays out, and only what the renamed species had follows it.
TEST(SbmlSaveSequences, WhatADeleteTookStaysOutWhateverTakesTheIdLater) {
    const std::string original = save_case("reused_ids.xml");
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
        std::map<std::string, std::vector<std::string>> setters; // after the last save, by variable
    };
    const std::vector<Sequence> sequences{
        {"purge V, rename U to V",
         {{"purge V", purge("V")}, {"rename U to V", rename_species("U", "V")}, save_step},
         {{"V", {"assignmentRule"}}, {"U", {}}}},
        {"purge V, save, add V, save",
         {{"purge V", purge("V")}, save_step, {"add V", add_species("V", "new V")}, save_step},
         {{"V", {}}}},
        {"purge V, add V, save",
         {{"purge V", purge("V")}, {"add V", add_species("V", "new V")}, save_step},
         {{"V", {}}}},
        {"remove W, save, add W, save",
         {{"remove W", [](FBA_model& m) { m.remove_species({"W"}, true); }},
          save_step,
          {"add W", add_species("W", "new W")},
          save_step},
         {{"W", {}}}},
        {"rename U to X, add U, save, rename V to Y, save",
         {{"rename U to X", rename_species("U", "X")},
          {"add U", add_species("U", "new U")},
          save_step,
          {"rename V to Y", rename_species("V", "Y")},
          save_step},
         {{"U", {}}, {"X", {"assignmentRule"}}, {"V", {}}, {"Y", {"assignmentRule"}}}},
    };
    Interop_lines interop;
    std::vector<std::string> files;
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        std::string last;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(step.name + " (after " + std::to_string(files.size()) + " files)");
            if (step.edit) {
                quietly([&] {
                    step.edit(model);
                    return 0;
                });
                continue;
            }
            files.push_back(save_temp("sequence_" + std::to_string(files.size()) + ".xml"));
            last = files.back();
            const Save save = save_model(model, last);
            ASSERT_EQ(save.result, 0);
            EXPECT_TRUE(save.warnings.empty()) << joined(save.warnings);
            EXPECT_EQ(joined(read_back_differences(model, last)), "");
            interop.add(std::string(sequence.name) + ", " + step.name, original, last, save.warnings);
        }
        for (const auto& entry : sequence.setters) {
            EXPECT_EQ(setters_of(last, entry.first), entry.second) << entry.first;
        }
    }
    const bool checked = interop.checked();
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
    if (!checked) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// Undo and redo across saves: each save is the file of the state it saves.
TEST(SbmlSaveSequences, UndoAndRedoAcrossSavesGiveBackEachSave) {
    const std::string original = save_case("reused_ids.xml");
    const std::string plain = save_temp("plain_reused.xml");
    const std::string purged = save_temp("purged_reused.xml");
    const std::string undone = save_temp("undone_reused.xml");
    const std::string redone = save_temp("redone_reused.xml");
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    ASSERT_EQ(save_model(model, plain).result, 0);
    quietly([&] {
        purge("V")(model);
        add_species("V", "new V")(model);
        return 0;
    });
    ASSERT_EQ(save_model(model, purged).result, 0);
    quietly([&] {
        model.undo();
        model.undo();
        return 0;
    });
    ASSERT_EQ(save_model(model, undone).result, 0);
    EXPECT_TRUE(read_text(undone) == read_text(plain)) << "undone to the load, the save is not the plain one";
    quietly([&] {
        model.redo();
        model.redo();
        return 0;
    });
    ASSERT_EQ(save_model(model, redone).result, 0);
    EXPECT_TRUE(read_text(redone) == read_text(purged)) << "redone, the save is not the first one";
    EXPECT_EQ(setters_of(redone, "V"), std::vector<std::string>{});
    for (const std::string& file : {plain, purged, undone, redone}) {
        std::remove(file.c_str());
    }
}

// Ids a record may not take: the file's kept text names them where no record of the model is, so
// that a record under one would be named in the file's place.
TEST(KeptNames, IdsTheKeptTextNamesWithoutARecordAreTaken) {
    struct Row {
        const char* fixture;
        const char* edit_name;
        std::function<void(FBA_model&)> edit;
        const char* id;
        bool named;
    };
    const auto none = [](FBA_model&) {};
    const auto remove = [](const char* id) { return [id](FBA_model& m) { m.remove_species({id}, true); }; };
    const std::vector<Row> rows{
        {"undefined_ids.xml", "", none, "M_gone", true},    // a reference the reader skipped
        {"undefined_ids.xml", "", none, "periplasm", true}, // a compartment no record has
        {"undefined_ids.xml", "", none, "M_new", false},
        {"reused_ids.xml", "", none, "kr", true},               // a kinetic law's local parameter
        {"reused_ids.xml", "", none, "k", true},                // a global parameter
        {"reused_ids.xml", "", none, "B", false},               // a record's own id
        {"reused_ids.xml", "remove B", remove("B"), "B", true}, // R2's law still names B
        {"reused_ids.xml", "remove A", remove("A"), "A", true}, // R1's law still names A
        {"reused_ids.xml", "rename A to A2", rename_species("A", "A2"), "A", false}, // the math follows
        {"reused_ids.xml", "purge V", purge("V"), "V", false},                       // its rule goes with it
        {"reused_ids.xml", "remove B, undo",
         [](FBA_model& m) {
             m.remove_species({"B"}, true);
             m.undo();
         },
         "B", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fixture) + ": " + row.edit_name + " " + row.id);
        FBA_model model;
        ASSERT_EQ(load_model(model, save_case(row.fixture)), 0);
        quietly([&] {
            row.edit(model);
            return 0;
        });
        EXPECT_EQ(model.is_named_by_file(row.id), row.named);
    }
}

// SBML and MathML are found by their namespaces: under prefixes of their own the model reads as
// without, and renames, deletes and additions treat them alike.
TEST(SbmlSavePrefixes, PrefixedElementsReadAndFollowEditsAsUnprefixedOnes) {
    for (const char* fixture : {"prefixed.xml", "prefixed_math.xml"}) {
        SCOPED_TRACE(fixture);
        const std::string original = save_case(fixture);
        // The same model with neither prefix.
        std::string plain_text = read_text(original);
        const std::pair<std::string, std::string> unprefixed_names[] = {
            {"<s:", "<"},
            {"</s:", "</"},
            {"xmlns:s=", "xmlns="},
            {" xmlns:m=\"http://www.w3.org/1998/Math/MathML\"", ""},
            {"<m:math>", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">"},
            {"<m:", "<"},
            {"</m:", "</"}};
        for (const auto& names : unprefixed_names) {
            for (std::size_t at = plain_text.find(names.first); at != std::string::npos;
                 at = plain_text.find(names.first, at + names.second.size())) {
                plain_text.replace(at, names.first.size(), names.second);
            }
        }
        const std::string plain = save_temp(std::string("plain_") + fixture);
        write_text(plain, plain_text);
        FBA_model model;
        FBA_model unprefixed;
        ASSERT_EQ(load_model(model, original), 0);
        ASSERT_EQ(load_model(unprefixed, plain), 0);
        std::remove(plain.c_str());
        ASSERT_EQ(model.reactions.size(), 2u);
        EXPECT_EQ(model.reactions.at("R1").genes, std::set<std::string>{"b0001"});
        EXPECT_EQ(model.reactions.at("R1").lower_bound, -10.0);
        EXPECT_EQ(model.reactions.at("R1").objective_coefficient, 1.0);
        std::vector<std::string> differences;
        compare_records("compartment", unprefixed.compartments, model.compartments, differences);
        compare_records("species", unprefixed.species, model.species, differences);
        compare_records("reaction", unprefixed.reactions, model.reactions, differences);
        EXPECT_EQ(joined(differences), "");

        // A rename follows into the prefixed math.
        const std::string renamed = save_temp(std::string("renamed_") + fixture);
        quietly([&] {
            rename_species("A", "A2")(model);
            return 0;
        });
        const Save rename_save = save_model(model, renamed);
        ASSERT_EQ(rename_save.result, 0);
        EXPECT_TRUE(rename_save.warnings.empty()) << joined(rename_save.warnings);
        EXPECT_EQ(math_names(renamed), (std::multiset<std::string>{"A2", "A2", "k", "k"}));
        EXPECT_EQ(joined(read_back_differences(model, renamed)), "");

        // A delete leaves the math naming the id as the file has it, and says so.
        const std::string removed = save_temp(std::string("removed_") + fixture);
        quietly([&] {
            model.remove_species({"A2"}, true);
            return 0;
        });
        const Save remove_save = save_model(model, removed);
        ASSERT_EQ(remove_save.result, 0);
        EXPECT_EQ(
            remove_save.warnings,
            (std::vector<std::string>{"reaction R1 names A, which is no longer in the model",
                                      "assignmentRule for D names A, which is no longer in the model"}));

        // New elements and a changed bound take the file's prefixes; the bound parameter is the one
        // read, the math stays one.
        const std::string added = save_temp(std::string("added_") + fixture);
        quietly([&] {
            add_species("N", "New")(model);
            Reaction reaction;
            reaction.name = "New";
            reaction.reactants["N"] = 1.0;
            reaction.products["B"] = 1.0;
            model.set_reaction("", "R_new", reaction);
            Reaction r1 = model.reactions.at("R1");
            r1.upper_bound = 20.0;
            r1.reactants["N"] = 1.0;
            model.set_reaction("R1", "R1", r1);
            return 0;
        });
        ASSERT_EQ(save_model(model, added).result, 0);
        EXPECT_EQ(joined(read_back_differences(model, added)), "");
        const std::string prefix = std::string(fixture) == "prefixed.xml" ? "s:" : "";
        const std::string text = read_text(added);
        EXPECT_NE(text.find("<" + prefix + "species id=\"N\""), std::string::npos) << text;
        EXPECT_NE(text.find("<" + prefix + "reaction id=\"R_new\""), std::string::npos) << text;
        EXPECT_NE(text.find("<" + prefix + "speciesReference species=\"N\""), std::string::npos) << text;
        EXPECT_NE(text.find("<" + prefix + "parameter id=\"UPPER_BOUND\" value=\"20\""), std::string::npos)
            << text;
        pugi::xml_document document;
        ASSERT_TRUE(load_document(document, added));
        const pugi::xml_node r1 = record_node(document, "listOfReactions", "R1");
        EXPECT_EQ(children_named(child_named(r1, "kineticLaw"), "math").size(), 1u);
        for (const std::string& file : {renamed, removed, added}) {
            std::remove(file.c_str());
        }
    }
}

// A file that holds an id twice: the reader takes the first element and passes the second by. Once
// the first's record is gone, whatever takes the id after is read back, not the copy passed by.
TEST(SbmlSaveSequences, AReAddedIdIsReadBackAsTheUserMadeIt) {
    const std::string original = save_case("duplicate_ids.xml");
    const auto new_species_a = [](FBA_model& m) {
        Species species;
        species.name = "mine";
        species.compartment = "c";
        m.set_species("", "A", species);
    };
    const auto new_reaction_r = [](FBA_model& m) {
        Reaction reaction;
        reaction.name = "mine";
        reaction.products["B"] = 1.0;
        m.set_reaction("", "R", reaction);
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
        const char* list; // where the id must stand once
        const char* id;
    };
    const std::vector<Sequence> sequences{
        {"remove A, add A",
         {{"remove A", [](FBA_model& m) { m.remove_species({"A"}, true); }},
          {"add A", new_species_a},
          save_step},
         "listOfSpecies",
         "A"},
        {"remove A, save, add A",
         {{"remove A", [](FBA_model& m) { m.remove_species({"A"}, true); }},
          save_step,
          {"add A", new_species_a},
          save_step},
         "listOfSpecies",
         "A"},
        {"rename A to A2, add A",
         {{"rename A to A2", rename_species("A", "A2")}, {"add A", new_species_a}, save_step},
         "listOfSpecies",
         "A"},
        {"purge R, add R",
         {{"purge R", [](FBA_model& m) { m.purge_reactions({"R"}, true, false); }},
          {"add R", new_reaction_r},
          save_step},
         "listOfReactions",
         "R"},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        const std::string saved = save_temp("re_added.xml");
        for (const Step& step : sequence.steps) {
            if (step.edit) {
                quietly([&] {
                    step.edit(model);
                    return 0;
                });
                continue;
            }
            ASSERT_EQ(save_model(model, saved).result, 0);
            EXPECT_EQ(joined(read_back_differences(model, saved)), "");
        }
        pugi::xml_document document;
        ASSERT_TRUE(load_document(document, saved));
        std::size_t holding = 0;
        for (const pugi::xml_node& element : child_named(model_node(document), sequence.list).children()) {
            holding += std::string(sequence.id) == element.attribute("id").value() ? 1 : 0;
        }
        EXPECT_EQ(holding, 1u) << read_text(saved);
        std::remove(saved.c_str());
    }
}

// What SBML does not allow is still written, so that the program reads it back, and the save says so
// on the console and to its caller: the first few ids and how many there are.
TEST(SbmlSaveWarnings, WhatSbmlDoesNotAllowIsWrittenAndToldOf) {
    const std::string original = save_case("kinetic.xml");
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        std::vector<std::string> warnings;
    };
    const std::vector<Row> rows{
        {"a reaction left without species",
         [](FBA_model& m) { m.remove_species({"X_ext"}, true); },
         {"1 reaction has no species, which SBML does not allow: R_4"}},
        {"every reaction purged",
         [](FBA_model& m) {
             m.purge_reactions({"R_1", "R_2", "R_3", "R_4"}, true, false);
         },
         {"The list of reactions is empty, which SBML does not allow"}},
        {"every species stripped",
         [](FBA_model& m) {
             m.remove_species({"S1", "S2", "S3", "X_ext", "E", "P", "Q", "T"}, true);
         },
         {"The list of species is empty, which SBML does not allow",
          "4 reactions have no species, which SBML does not allow: R_1, R_2, R_3, R_4"}},
    };
    Interop_lines interop;
    std::vector<std::string> files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        quietly([&] {
            row.edit(model);
            return 0;
        });
        files.push_back(save_temp("warned_" + std::to_string(files.size()) + ".xml"));
        testing::internal::CaptureStdout();
        std::vector<std::string> warnings;
        const int result = model.save_sbml(files.back(), &warnings);
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        // Math left naming what the edit took away is told of as before.
        std::vector<std::string> told;
        for (const std::string& line : warnings) {
            if (line.find("which SBML does not allow") != std::string::npos) {
                told.push_back(line);
                EXPECT_NE(console.find("\n Warning! In FBA_model::save_sbml " + line + "!\n"),
                          std::string::npos)
                    << console;
            }
        }
        EXPECT_EQ(told, row.warnings);
        EXPECT_EQ(joined(read_back_differences(model, files.back())), "");
        interop.add(row.name, original, files.back(), warnings);
    }
    const bool checked = interop.checked();
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
    if (!checked) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// Purge > Extracellular species on iJO1366 leaves its exchange reactions without species.
TEST(SbmlSaveWarnings, ExchangesLeftWithoutSpeciesAreCountedAndTheFirstNamed) {
    const std::string original = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    if (!path_exists(original)) {
        GTEST_SKIP() << "no model at " << original;
    }
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    quietly([&] {
        model.remove_species_by_pattern("_e", 0, true);
        model.remove_species_by_pattern("_extracellular", 0, true);
        model.remove_compartment_species("Extracellular", true);
        model.remove_compartment_species("extracellular", true);
        return 0;
    });
    std::vector<std::string> empty;
    for (const auto& entry : model.reactions) {
        if (entry.second.reactants.empty() && entry.second.products.empty()) {
            empty.push_back(entry.first);
        }
    }
    ASSERT_GT(empty.size(), 5u);
    const std::string saved = save_temp("iJO1366_no_extracellular.xml");
    const Save save = save_model(model, saved);
    std::remove(saved.c_str());
    ASSERT_EQ(save.result, 0);
    EXPECT_EQ(save.warnings,
              std::vector<std::string>{std::to_string(empty.size()) +
                                       " reactions have no species, which SBML does not allow: " + empty[0] +
                                       ", " + empty[1] + ", " + empty[2] + ", " + empty[3] + ", " + empty[4] +
                                       " and " + std::to_string(empty.size() - 5) + " more"});
}

// A file of another level keeps what the program does not read: its bounds and objective are not
// written as the zeros they read as, nor its reactions given a gene rule they do not have. A bound
// the user sets is written alone.
TEST(SbmlSaveFaults, ASaveOfALevel3FileWritesNoBoundOrGeneRuleItDidNotRead) {
    const std::string original = std::string(QM_TEST_DATA) + "/level3_fbc.xml";
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    const std::string plain = save_temp("level3_plain.xml");
    ASSERT_EQ(save_model(model, plain).result, 0);
    EXPECT_EQ(joined(read_back_differences(model, plain)), "");
    quietly([&] {
        Reaction reaction = model.reactions.at("R_in");
        reaction.upper_bound = 10.0;
        model.set_reaction("R_in", "R_in", reaction);
        return 0;
    });
    const std::string edited = save_temp("level3_edited.xml");
    ASSERT_EQ(save_model(model, edited).result, 0);
    EXPECT_EQ(joined(read_back_differences(model, edited)), "");
    for (const std::string& path : {plain, edited}) {
        SCOPED_TRACE(path);
        const std::string text = read_text(path);
        EXPECT_EQ(text.find("GENE_ASSOCIATION"), std::string::npos) << text;
        EXPECT_EQ(text.find("LOWER_BOUND"), std::string::npos) << text;
        EXPECT_EQ(text.find("OBJECTIVE_COEFFICIENT"), std::string::npos) << text;
    }
    EXPECT_EQ(read_text(plain).find("UPPER_BOUND"), std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(load_document(document, edited));
    const pugi::xml_node law = child_named(record_node(document, "listOfReactions", "R_in"), "kineticLaw");
    const std::vector<pugi::xml_node> parameters =
        children_named(child_named(law, "listOfParameters"), "parameter");
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_STREQ(parameters[0].attribute("id").value(), "UPPER_BOUND");
    EXPECT_STREQ(parameters[0].attribute("value").value(), "10");
    EXPECT_STREQ(parameters[1].attribute("id").value(), "FLUX_VALUE");
    if (!interop_python_missing()) {
        const Check_run check = run_interop_check("--default-bounds '" + edited + "' R_in");
        if (check.status != interop_skipped) {
            EXPECT_EQ(check.status, 0) << check.output;
        }
    }
    std::remove(plain.c_str());
    std::remove(edited.c_str());
}

// The real Level 3 model: COBRApy reads every reaction of the save with its own defaults, not closed.
// (The objective of the Level 3 file is not read, so there is none to optimise.)
TEST(SbmlSaveFaults, ASaveOfARealLevel3ModelClosesNoReaction) {
    const std::string original = std::string(QM_MODELS_DIR) + "/e_coli_core_L3fbc.xml";
    if (!path_exists(original)) {
        GTEST_SKIP() << "no model at " << original;
    }
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << interop_python();
    }
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    const std::string saved = save_temp("e_coli_core_L3_saved.xml");
    ASSERT_EQ(save_model(model, saved).result, 0);
    const Check_run check = run_interop_check("--default-bounds '" + saved + "'");
    std::remove(saved.c_str());
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
}

// A file of another level keeps only its records' notes; the bounds the reader took from it are
// written back, as the question before such a save says.
TEST(SbmlSaveFaults, ASaveOfAnotherLevelWritesBackTheBoundsItRead) {
    const std::string original = save_temp("level3_bound_parameters.xml");
    write_text(
        original,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" version=\"1\">"
        "<model id=\"m\"><listOfCompartments><compartment id=\"c\" constant=\"true\"/></listOfCompartments>"
        "<listOfSpecies><species id=\"A\" compartment=\"c\" hasOnlySubstanceUnits=\"false\" "
        "boundaryCondition=\"false\" constant=\"false\"/><species id=\"B\" compartment=\"c\" "
        "hasOnlySubstanceUnits=\"false\" boundaryCondition=\"false\" constant=\"false\"/></listOfSpecies>"
        "<listOfReactions><reaction id=\"R\" reversible=\"true\" fast=\"false\"><listOfReactants>"
        "<speciesReference species=\"A\" stoichiometry=\"1\" constant=\"true\"/><speciesReference "
        "species=\"B\" stoichiometry=\"2\" constant=\"true\"/></listOfReactants><kineticLaw>"
        "<listOfParameters><parameter id=\"LOWER_BOUND\" value=\"-5\"/><parameter id=\"UPPER_BOUND\" "
        "value=\"5\"/></listOfParameters></kineticLaw></reaction></listOfReactions></model></sbml>\n");
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    ASSERT_EQ(model.reactions.at("R").lower_bound, -5.0);
    EXPECT_EQ(model.save_losses().find("parameter"), std::string::npos) << model.save_losses();
    const std::string saved = save_temp("level3_bound_parameters_saved.xml");
    ASSERT_EQ(save_model(model, saved).result, 0);
    EXPECT_EQ(joined(read_back_differences(model, saved)), "");
    // The element rewritten for its bounds holds its references as read: one the reaction lost goes.
    model.reactions.at("R").reactants.erase("B");
    ASSERT_EQ(save_model(model, saved).result, 0);
    EXPECT_EQ(joined(read_back_differences(model, saved)), "");
    std::remove(original.c_str());
    std::remove(saved.c_str());
}
