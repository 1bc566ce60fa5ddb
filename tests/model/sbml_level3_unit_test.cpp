/*
 * Checks that saving a file of another level as Level 2 Version 1 keeps the unit definition the
 * flux unit is read from. Each test loads an input, saves it, compares the saved
 * listOfUnitDefinitions with expected text, and reads the save back against as_written of the
 * model in memory. It then saves that read-back again and requires equal bytes. save_losses is
 * checked for what the pre-save question counts. Lines pairing each original with its save are
 * collected and handed at once to the external libSBML check, and COBRApy's default bounds are
 * checked; both checks return quietly when Python or the check is unavailable.
 */
#include "model/fba_model.h"
#include "tests/fuzz/round_trip.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A save of a file of another level keeps the unit definition the flux unit is read from, as far as
// Level 2 Version 1 holds it: read again, the save has the flux unit of the model in memory.

using namespace save_cases;

namespace {

// An optional real model; the sequence test continues past it when the file is absent.
const std::string real_level3 = std::string(QM_MODELS_DIR) + "/e_coli_core_L3fbc.xml";

// The list of unit definitions as a saved file writes it; empty without one.
std::string unit_list_of(const std::string& text) {
    // The search uses "<listOfUnitDefinitions" without ">", so it matches a start tag with
    // attributes. For text "<a><listOfUnitDefinitions>x</listOfUnitDefinitions></a>", start is 3,
    // the close is at 27, and the result is 48 characters from 3.
    const std::string close = "</listOfUnitDefinitions>";
    const std::size_t start = text.find("<listOfUnitDefinitions");
    const std::size_t end = text.find(close, start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    return text.substr(start, end + close.size() - start);
}

// What differs between the model in memory and the file it saved read again, flux unit included;
// empty when nothing does.
std::string read_back_difference(const FBA_model& memory, const std::string& path) {
    // A fresh model, so nothing from the one in memory carries into the comparison.
    FBA_model again;
    if (load_model(again, path) != 0) {
        return "the saved file does not load";
    }
    const Written_model written = as_written(memory);
    // as_written gives the model as a save can hold it, plus a description of what cannot be
    // written. A nonempty description is returned as it is, so any loss counts as a difference.
    return written.lost.empty() ? model_difference(written.model, again) : written.lost;
}

// A line of the libSBML check of a save against its original: the save may lose the original's
// bounds (COBRApy reads defaults instead), and may have the errors its warnings name.
std::string libsbml_line(const std::string& label, const std::string& original, const std::string& saved,
                         const FBA_model& model, const std::vector<std::string>& allowed) {
    // Each path and label is single-quoted. Every reaction id of the model, after its edits, is
    // passed as --touched, and each allowed libSBML error code as --allow, one line per original
    // and save pair.
    std::string line = "'" + label + "' '" + original + "' '" + saved + "'";
    for (const auto& entry : model.reactions) {
        line += " --touched '" + entry.first + "'";
    }
    for (const std::string& error : allowed) {
        line += " --allow " + error;
    }
    return line + "\n";
}

void expect_no_new_libsbml_errors(const std::string& lines) {
    // Without Python there is nothing to run, so the check passes silently.
    if (interop_python_missing()) {
        return;
    }
    const Check_run check = run_edited_cases(lines);
    // interop_skipped means the check could not run; only a run that happened must report 0.
    if (check.status != interop_skipped) {
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

// COBRApy reads every reaction of the save with its own default bounds, as it did before.
void expect_default_bounds(const std::string& saved) {
    if (interop_python_missing()) {
        return;
    }
    // Runs the interop script in --default-bounds mode on the saved file.
    const Check_run check = run_interop_check("--default-bounds '" + saved + "'");
    if (check.status != interop_skipped) {
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

} // namespace

// The definition is kept with its name, metaid, notes and annotations and its units as read; what
// Level 2 Version 1 lacks goes (sboTerm), an exponent Level 3 wrote as a double is written as the
// integer it is, the other definitions go, and the question before the save counts only those.
TEST(SbmlLevel3FluxUnit, ASaveKeepsTheDefinitionOfTheFluxUnit) {
    // Loads level3_units.xml from the save_cases helpers.
    const std::string original = save_case("level3_units.xml");
    FBA_model model;
    ASSERT_EQ(load_model(model, original), 0);
    ASSERT_EQ(model.flux_unit, "mmol_per_gDW_per_hr");
    const std::string saved = save_temp("level3_units_saved.xml");
    const Save save = save_model(model, saved);
    ASSERT_EQ(save.result, 0);
    // No warning is expected, since this flux unit's definition fits Level 2 Version 1.
    EXPECT_TRUE(save.warnings.empty()) << save.warnings.front();
    const std::string text = read_text(saved);
    // Expected order: id, then metaid and name, with the rdf prefix declared on the definition
    // because its annotation uses it. Every unit writes out exponent, scale and multiplier and
    // keeps its own metaid and notes.
    EXPECT_EQ(
        unit_list_of(text),
        "<listOfUnitDefinitions>\n"
        "\t\t\t<unitDefinition id=\"mmol_per_gDW_per_hr\" metaid=\"flux\" name=\"mmol per gDW per hour\" "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "\t\t\t\t<annotation>\n"
        "\t\t\t\t\t<rdf:RDF>\n"
        "\t\t\t\t\t\t<rdf:Description rdf:about=\"#flux\" />\n"
        "\t\t\t\t\t</rdf:RDF>\n"
        "\t\t\t\t</annotation>\n"
        "\t\t\t\t<listOfUnits>\n"
        "\t\t\t\t\t<unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\" metaid=\"flux_mole\" />\n"
        "\t\t\t\t\t<unit kind=\"gram\" exponent=\"-1\" scale=\"0\" multiplier=\"1\" />\n"
        "\t\t\t\t\t<unit kind=\"second\" exponent=\"-1\" scale=\"0\" multiplier=\"3600\">\n"
        "\t\t\t\t\t\t<notes>\n"
        "\t\t\t\t\t\t\t<p xmlns=\"http://www.w3.org/1999/xhtml\">hours</p>\n"
        "\t\t\t\t\t\t</notes>\n"
        "\t\t\t\t\t</unit>\n"
        "\t\t\t\t</listOfUnits>\n"
        "\t\t\t</unitDefinition>\n"
        "\t\t</listOfUnitDefinitions>");
    // The save read back must match the model in memory, flux unit included.
    EXPECT_EQ(read_back_difference(model, saved), "");
    FBA_model again;
    ASSERT_EQ(load_model(again, saved), 0);
    const std::string second = save_temp("level3_units_second.xml");
    ASSERT_EQ(save_model(again, second).result, 0);
    // The reloaded save must save to the same bytes.
    EXPECT_EQ(read_text(second), text);
    // Of the unit definitions, 26 of these: the list's metaid, the definition's sboTerm, a unit's
    // sboTerm and the other two definitions (21 elements and attributes), and the model's two unit
    // attributes.
    const std::string question = model.save_losses();
    // The question lists losses of the whole file in one "without a prefix" line, so the expected
    // count and names cover level3_units.xml beyond its unit definitions.
    EXPECT_NE(question.find("\n- 49 without a prefix: elements unitDefinition, listOfParameters; attributes "
                            "substanceUnits, timeUnits, metaid, sboTerm, constant, hasOnlySubstanceUnits, fast"),
              std::string::npos)
        << question;
    // No libSBML error is allowed that the original lacks.
    expect_no_new_libsbml_errors(libsbml_line("plain", original, saved, model, {}));
    expect_default_bounds(saved);
    std::remove(saved.c_str());
    std::remove(second.c_str());
}

// Every save of a sequence of edits, the fixture's and the real model's: read again, each has the
// flux unit and the records of the model in memory, and the unit definition as the first save wrote
// it.
TEST(SbmlLevel3FluxUnit, TheFluxUnitComesBackAfterEverySaveOfASequence) {
    struct Case {
        std::string path;
        std::string flux_unit;
    };
    // Both inputs are expected to read the same flux unit id.
    const std::vector<Case> cases = {{save_case("level3_units.xml"), "mmol_per_gDW_per_hr"},
                                     {real_level3, "mmol_per_gDW_per_hr"}};
    // The steps are cumulative on one model per case. "plain" has no edit and saves the model as
    // loaded.
    const std::vector<std::pair<std::string, std::function<void(FBA_model&)>>> steps = {
        {"plain", nullptr},
        {"rename a species",
         [](FBA_model& m) {
             // The species that comes first in the map's order is renamed by appending "_renamed".
             const std::string id = m.species.begin()->first;
             m.set_species(id, id + "_renamed", m.species.begin()->second);
         }},
        {"add a species",
         [](FBA_model& m) {
             Species species;
             species.name = "new";
             species.compartment = m.compartments.begin()->first;
             // An empty old id adds a new species, qm_new, in the first compartment.
             m.set_species("", "qm_new", species);
         }},
        {"purge a reaction",
         [](FBA_model& m) { m.purge_reactions({m.reactions.rbegin()->first}, true, false); }},
        {"set a bound",
         [](FBA_model& m) {
             const std::string id = m.reactions.begin()->first;
             Reaction reaction = m.reactions.begin()->second;
             reaction.upper_bound = 10.0;
             m.set_reaction(id, id, reaction);
         }},
        {"undo every edit",
         [](FBA_model& m) {
             // Undo until current_step falls below 0, that is, until every recorded step is
             // undone.
             while (m.current_step >= 0) {
                 m.undo();
             }
         }},
    };
    std::string lines;
    std::vector<std::string> saves;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!path_exists(c.path)) {
            continue; // the real model, absent here
        }
        FBA_model model;
        ASSERT_EQ(load_model(model, c.path), 0);
        std::string first_units;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].first);
            if (steps[i].second) {
                // The edit's printing is suppressed; quietly is given a callable that returns 0.
                quietly([&] {
                    steps[i].second(model);
                    return 0;
                });
            }
            // No step may change the flux unit the load read.
            ASSERT_EQ(model.flux_unit, c.flux_unit);
            // Files are numbered by saves.size(), so the second case does not overwrite the first
            // case's files, which are all removed at the end.
            const std::string saved = save_temp("level3_sequence_" + std::to_string(saves.size()) + ".xml");
            saves.push_back(saved);
            const Save save = save_model(model, saved);
            ASSERT_EQ(save.result, 0);
            EXPECT_EQ(read_back_difference(model, saved), "");
            const std::string units = unit_list_of(read_text(saved));
            // The first save fixes the expected list; every later save, after each edit and after
            // undoing all of them, must write it identically, and it may not be empty.
            if (i == 0) {
                first_units = units;
                EXPECT_NE(units, "");
            }
            EXPECT_EQ(units, first_units);
            lines += libsbml_line(steps[i].first, c.path, saved, model, {});
        }
        // The last save of each case, after every edit is undone, must still give COBRApy its
        // default bounds.
        expect_default_bounds(saves.back());
    }
    // One call checks the lines of both cases together.
    expect_no_new_libsbml_errors(lines);
    for (const std::string& saved : saves) {
        std::remove(saved.c_str());
    }
}

// Files whose unit definitions Level 2 Version 1 does not hold as read: the reader's flux unit comes
// back, the units come back where that level holds each exactly (and are counted among the losses
// otherwise), and libSBML finds no error the original lacks but the one the save warns of.
TEST(SbmlLevel3FluxUnit, UnitDefinitionsAreKeptAsLevel2Version1HoldsThem) {
    const std::string level3 = "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" "
                               "version=\"1\">";
    const std::string unit_mole = "<unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\"/>";
    // A definition with an id and a list of the given units, in Level 3 spelling.
    const auto definition = [](const std::string& id, const std::string& units) {
        return "<unitDefinition id=\"" + id + "\"><listOfUnits>" + units + "</listOfUnits></unitDefinition>";
    };
    const auto units = [](const std::string& definitions) {
        return "<listOfUnitDefinitions>" + definitions + "</listOfUnitDefinitions>";
    };
    // Builds the expected saved list with the writer's tabs. When units is empty, start must be a
    // self-closing tag and no closing tag follows; written("<unitDefinition id=\"u\" />", "")
    // gives the list holding only that line.
    const auto written = [](const std::string& start, const std::string& units) {
        return "<listOfUnitDefinitions>\n\t\t\t" + start +
               (units.empty() ? std::string()
                              : "\n\t\t\t\t<listOfUnits>\n" + units + "\t\t\t\t</listOfUnits>\n\t\t\t") +
               (units.empty() ? "" : "</unitDefinition>") + "\n\t\t</listOfUnitDefinitions>";
    };
    const std::string written_mole =
        "\t\t\t\t\t<unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\" />\n";
    // The warning the save must give for the row that redefines substance.
    const std::string misfit = "unit definition substance redefines a unit that SBML Level 2 Version 1 "
                               "predefines, with units it does not allow";
    struct Row {
        const char* name;
        std::string header; // the root's start tag
        std::string prefix; // of the SBML elements
        std::string units;  // the model's content before its compartments
        // "nan" when the load finds no definition to read a flux unit from.
        const char* flux_unit;
        std::string written; // the saved list of unit definitions
        const char* lost;    // what of the unit definitions the question counts: "listOfUnitDefinitions",
                             // "unitDefinition" (others than the flux unit's), "listOfUnits" or none
        std::vector<std::string> warnings;
        std::vector<std::string> errors; // libSBML's, that the warnings stand for
        bool compared = true;            // libSBML and COBRApy read the original, which the check needs
    };
    const std::vector<Row> rows = {
        {"no unit definitions", level3, "", "", "nan", "", nullptr, {}, {}},
        {"the first of several definitions",
         level3,
         "",
         units(definition("u1", unit_mole) + definition("u2", "<unit kind=\"second\" exponent=\"1\" "
                                                              "scale=\"0\" multiplier=\"60\"/>")),
         "u1",
         written("<unitDefinition id=\"u1\">", written_mole),
         "unitDefinition",
         {},
         {}},
        {"the first definition without an id",
         level3,
         "",
         units("<unitDefinition name=\"n\"><listOfUnits>" + unit_mole + "</listOfUnits></unitDefinition>" +
               definition("u2", unit_mole)),
         "nan",
         "",
         "listOfUnitDefinitions",
         {},
         {}},
        {"the first list empty, a later one with a definition",
         level3,
         "",
         "<listOfUnitDefinitions/>" + units(definition("u", unit_mole)),
         "nan",
         "",
         "listOfUnitDefinitions",
         {},
         {}},
        {"exponents written as doubles",
         level3,
         "",
         units(definition("u", "<unit kind=\"mole\" exponent=\"1.0\" scale=\"-3\" multiplier=\"1\"/>"
                               "<unit kind=\"gram\" exponent=\"-2e0\" scale=\"0\" multiplier=\"1\"/>"
                               "<unit kind=\"second\" exponent=\" +3 \" scale=\"0\" multiplier=\"3600\"/>")),
         "u",
         written("<unitDefinition id=\"u\">",
                 written_mole +
                     "\t\t\t\t\t<unit kind=\"gram\" exponent=\"-2\" scale=\"0\" multiplier=\"1\" />\n"
                     "\t\t\t\t\t<unit kind=\"second\" exponent=\" +3 \" scale=\"0\" "
                     "multiplier=\"3600\" />\n"),
         nullptr,
         {},
         {}},
        {"a fractional exponent",
         level3,
         "",
         units(definition("u",
                          unit_mole + "<unit kind=\"gram\" exponent=\"0.5\" scale=\"0\" multiplier=\"1\"/>")),
         "u",
         written("<unitDefinition id=\"u\" />", ""),
         "listOfUnits",
         {},
         {}},
        {"the kind avogadro",
         level3,
         "",
         units(definition("u", "<unit kind=\"avogadro\" exponent=\"1\" scale=\"0\" multiplier=\"1\"/>")),
         "u",
         written("<unitDefinition id=\"u\" />", ""),
         "listOfUnits",
         {},
         {}},
        {"a unit without a kind",
         level3,
         "",
         units(definition("u", unit_mole + "<unit exponent=\"1\" scale=\"0\" multiplier=\"1\"/>")),
         "u",
         written("<unitDefinition id=\"u\" />", ""),
         "listOfUnits",
         {},
         {}},
        {"Level 3 Version 2: no list of units, a unit's id and name",
         "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version2/core\" level=\"3\" version=\"2\">",
         "",
         units("<unitDefinition id=\"u\" name=\"n\"/><unitDefinition id=\"v\"><listOfUnits><unit id=\"w\" "
               "name=\"w\" kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\"/></listOfUnits>"
               "</unitDefinition>"),
         "u",
         written("<unitDefinition id=\"u\" name=\"n\" />", ""),
         "unitDefinition",
         {},
         {}},
        {"a unit's notes under a prefix its element declares",
         level3,
         "",
         units(definition("u", "<unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\" "
                               "xmlns:q=\"http://example.org/q\"><annotation><q:x/></annotation></unit>")),
         "u",
         written("<unitDefinition id=\"u\">",
                 "\t\t\t\t\t<unit kind=\"mole\" exponent=\"1\" scale=\"-3\" multiplier=\"1\" "
                 "xmlns:q=\"http://example.org/q\">\n\t\t\t\t\t\t<annotation>\n\t\t\t\t\t\t\t<q:x />\n"
                 "\t\t\t\t\t\t</annotation>\n\t\t\t\t\t</unit>\n"),
         nullptr,
         {},
         {}},
        {"SBML under a prefix",
         "<s:sbml xmlns:s=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" version=\"1\">",
         "s:",
         "<s:listOfUnitDefinitions><s:unitDefinition id=\"u\"><s:listOfUnits><s:unit kind=\"mole\" "
         "exponent=\"1\" scale=\"-3\" multiplier=\"1\"/></s:listOfUnits></s:unitDefinition>"
         "</s:listOfUnitDefinitions>",
         "u",
         written("<unitDefinition id=\"u\">", written_mole),
         nullptr,
         {},
         {}},
        {"an id XML does not allow, written as the program writes such ids",
         level3,
         "",
         units(definition("u&#1;", unit_mole)),
         "u\x01",
         written("<unitDefinition id=\"u_x01_\">", written_mole),
         nullptr,
         {},
         {},
         false},
        {"a unit Level 2 predefines, as it allows",
         level3,
         "",
         units(definition("time", "<unit kind=\"second\" exponent=\"1\" scale=\"0\" multiplier=\"3600\"/>")),
         "time",
         written("<unitDefinition id=\"time\">",
                 "\t\t\t\t\t<unit kind=\"second\" exponent=\"1\" scale=\"0\" multiplier=\"3600\" />\n"),
         nullptr,
         {},
         {}},
        {"a unit Level 2 predefines, as it does not allow",
         level3,
         "",
         units(definition("substance", unit_mole + "<unit kind=\"gram\" exponent=\"-1\" scale=\"0\" "
                                                   "multiplier=\"1\"/>")),
         "substance",
         written("<unitDefinition id=\"substance\">",
                 written_mole +
                     "\t\t\t\t\t<unit kind=\"gram\" exponent=\"-1\" scale=\"0\" multiplier=\"1\" />\n"),
         nullptr,
         {misfit},
         {"20402"}},
        {"a Level 1 header: a definition named, without an id",
         "<sbml xmlns=\"http://www.sbml.org/sbml/level1\" level=\"1\" version=\"2\">",
         "",
         units("<unitDefinition name=\"u\"><listOfUnits><unit kind=\"mole\" scale=\"-3\"/></listOfUnits>"
               "</unitDefinition>"),
         "nan",
         "",
         "listOfUnitDefinitions",
         {},
         {},
         false},
    };
    std::string lines;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // Every SBML element of the input gets this prefix; the expected saved lists are
        // unprefixed.
        const std::string& p = row.prefix;
        const std::string original = save_temp("level3_unit_row_" + std::to_string(i) + ".xml");
        const std::string saved = save_temp("level3_unit_row_" + std::to_string(i) + "_saved.xml");
        const std::string second = save_temp("level3_unit_row_" + std::to_string(i) + "_second.xml");
        files.insert(files.end(), {original, saved, second});
        // The unit content sits before the compartments, followed by one species and one reaction
        // using it.
        write_text(original, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + row.header + "<" + p +
                                 "model id=\"m\">" + row.units + "<" + p + "listOfCompartments><" + p +
                                 "compartment id=\"c\" constant=\"true\"/></" + p + "listOfCompartments><" +
                                 p + "listOfSpecies><" + p +
                                 "species id=\"A\" compartment=\"c\" hasOnlySubstanceUnits=\"false\" "
                                 "boundaryCondition=\"false\" constant=\"false\"/></" +
                                 p + "listOfSpecies><" + p + "listOfReactions><" + p +
                                 "reaction id=\"R\" reversible=\"false\"><" + p + "listOfReactants><" + p +
                                 "speciesReference species=\"A\" stoichiometry=\"1\" constant=\"true\"/></" +
                                 p + "listOfReactants></" + p + "reaction></" + p + "listOfReactions></" + p +
                                 "model></" + p + "sbml>\n");
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        EXPECT_EQ(model.flux_unit, row.flux_unit);
        // save_losses must mention each name exactly when row.lost is that name. In the
        // fractional-exponent row, "listOfUnits" must appear and the other two must not. None of
        // the three names occurs inside another, so each is tested on its own.
        for (const char* name : {"listOfUnitDefinitions", "unitDefinition", "listOfUnits"}) {
            EXPECT_EQ(model.save_losses().find(name) != std::string::npos,
                      row.lost != nullptr && std::string(row.lost) == name)
                << name << "\n"
                << model.save_losses();
        }
        const Save save = save_model(model, saved);
        ASSERT_EQ(save.result, 0);
        // The whole vector is compared, so an unexpected extra warning fails as well.
        EXPECT_EQ(save.warnings, row.warnings);
        const std::string text = read_text(saved);
        EXPECT_EQ(unit_list_of(text), row.written) << text;
        EXPECT_EQ(read_back_difference(model, saved), "");
        FBA_model again;
        ASSERT_EQ(load_model(again, saved), 0);
        ASSERT_EQ(save_model(again, second).result, 0);
        EXPECT_EQ(read_text(second), text);
        // Rows whose original libSBML and COBRApy cannot read are left out of the libSBML check.
        if (row.compared) {
            lines += libsbml_line("row " + std::to_string(i), original, saved, model, row.errors);
        }
    }
    expect_no_new_libsbml_errors(lines);
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
}
