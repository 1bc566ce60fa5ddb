// What a save tells the user: the warnings of what it writes although SBML does not allow it (species
// without a compartment, a list of compartments left empty), and the question before a save of a
// file of another level, which names everything that save drops.
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace save_cases;

namespace {

// Two compartments in a list that holds an annotation too; N has no compartment in the file, and U
// names one the file does not define, which the reader skips and the save keeps.
const char* const compartments_file = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level2" level="2" version="1">
	<model id="compartments">
		<listOfCompartments>
			<annotation><tag xmlns="http://example.org/tag">kept</tag></annotation>
			<compartment id="cell" name="cell"/>
			<compartment id="out" name="outside"/>
		</listOfCompartments>
		<listOfSpecies>
			<species id="A" name="A" compartment="cell"/>
			<species id="B" name="B" compartment="cell"/>
			<species id="C" name="C" compartment="cell"/>
			<species id="D" name="D" compartment="cell"/>
			<species id="E" name="E" compartment="cell"/>
			<species id="F" name="F" compartment="cell"/>
			<species id="X" name="X" compartment="out"/>
			<species id="N" name="N"/>
			<species id="U" name="U" compartment="nowhere"/>
		</listOfSpecies>
		<listOfReactions>
			<reaction id="R1" name="R1" reversible="false">
				<listOfReactants><speciesReference species="A"/><speciesReference species="B"/></listOfReactants>
				<listOfProducts><speciesReference species="C"/></listOfProducts>
			</reaction>
			<reaction id="R2" name="R2" reversible="false">
				<listOfReactants><speciesReference species="D"/><speciesReference species="E"/></listOfReactants>
				<listOfProducts><speciesReference species="F"/><speciesReference species="X"/></listOfProducts>
			</reaction>
			<reaction id="R3" name="R3" reversible="false">
				<listOfReactants><speciesReference species="N"/></listOfReactants>
				<listOfProducts><speciesReference species="U"/></listOfProducts>
			</reaction>
		</listOfReactions>
	</model>
</sbml>
)";

// The same without the annotation: a list left without compartments goes.
std::string without_annotation() {
    std::string text = compartments_file;
    const std::size_t start = text.find("\t\t\t<annotation>");
    text.erase(start, text.find("</annotation>\n") + std::strlen("</annotation>\n") - start);
    return text;
}

void set_compartment(FBA_model& model, const std::string& id, const std::string& compartment) {
    Species species = model.species.at(id);
    species.compartment = compartment;
    model.set_species(id, id, species);
}

// What the saved file holds that SBML does not allow: the species without a compartment attribute,
// and whether a list of compartments holds none.
struct Written {
    std::vector<std::string> homeless;
    bool empty_list = false;
};

Written written_in(const std::string& path) {
    Written written;
    pugi::xml_document document;
    if (!load_document(document, path)) {
        ADD_FAILURE() << "unreadable " << path;
        return written;
    }
    for (const pugi::xml_node& species :
         children_named(child_named(model_node(document), "listOfSpecies"), "species")) {
        if (!species.attribute("compartment")) {
            written.homeless.push_back(species.attribute("id").value());
        }
    }
    const pugi::xml_node list = child_named(model_node(document), "listOfCompartments");
    written.empty_list = list && children_named(list, "compartment").empty();
    return written;
}

// The count a warning starts with ("7 species have ..."), 0 without one about species.
std::size_t species_counted(const std::vector<std::string>& warnings) {
    for (const std::string& line : warnings) {
        if (line.find(" no compartment, which SBML does not allow") != std::string::npos) {
            return std::strtoul(line.c_str(), nullptr, 10);
        }
    }
    return 0;
}

// A species whose compartment is deleted, cleared or never given is written without one, and a list of
// compartments left with nothing but its annotation is written empty: the save writes both, says so
// on the console and to its caller, naming how many species and the first ids, and the file read
// back is the model in memory. libSBML finds no error the original lacks but those warned of.
TEST(SaveMessages, SpeciesWithoutACompartmentAndAnEmptyListOfCompartmentsAreToldOf) {
    const char* const empty_list = "The list of compartments is empty, which SBML does not allow";
    struct Row {
        const char* name;
        bool annotated; // the list of compartments holds an annotation
        std::function<void(FBA_model&)> edit;
        std::vector<std::string> warnings;
    };
    const std::vector<Row> rows{
        {"plain save",
         true,
         [](FBA_model&) {},
         {"1 species has no compartment, which SBML does not allow: N"}},
        {"a compartment deleted",
         true,
         [](FBA_model& m) { m.remove_compartment("cell", true); },
         {"7 species have no compartment, which SBML does not allow: A, B, C, D, E and 2 more"}},
        {"every compartment deleted, the annotation left",
         true,
         [](FBA_model& m) {
             m.remove_compartment("cell", true);
             m.remove_compartment("out", true);
         },
         {empty_list, "8 species have no compartment, which SBML does not allow: A, B, C, D, E and 3 more"}},
        {"every compartment deleted, the list gone",
         false,
         [](FBA_model& m) {
             m.remove_compartment("cell", true);
             m.remove_compartment("out", true);
         },
         {"8 species have no compartment, which SBML does not allow: A, B, C, D, E and 3 more"}},
        {"a species added without a compartment",
         true,
         [](FBA_model& m) {
             Species species;
             species.name = "Z";
             m.set_species("", "Z", species);
         },
         {"2 species have no compartment, which SBML does not allow: N, Z"}},
        {"a compartment cleared",
         true,
         [](FBA_model& m) { set_compartment(m, "A", ""); },
         {"2 species have no compartment, which SBML does not allow: A, N"}},
        {"one given, the skipped one rewritten",
         true,
         [](FBA_model& m) {
             set_compartment(m, "N", "cell");
             m.set_species("U", "U2", m.species.at("U"));
         },
         {}},
    };
    const std::string annotated = save_temp("compartments.xml");
    const std::string plain = save_temp("compartments_plain.xml");
    write_text(annotated, compartments_file);
    write_text(plain, without_annotation());
    std::string interop_lines;
    std::vector<std::string> files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string& original = row.annotated ? annotated : plain;
        FBA_model model;
        ASSERT_EQ(load_model(model, original), 0);
        quietly([&] {
            row.edit(model);
            return 0;
        });
        files.push_back(save_temp("compartments_saved_" + std::to_string(files.size()) + ".xml"));
        testing::internal::CaptureStdout();
        std::vector<std::string> warnings;
        const int result = model.save_sbml(files.back(), &warnings);
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        EXPECT_EQ(warnings, row.warnings);
        for (const std::string& line : warnings) {
            EXPECT_NE(console.find("\n Warning! In FBA_model::save_sbml " + line + "!\n"), std::string::npos)
                << console;
        }
        // Told exactly when the file holds it.
        const Written written = written_in(files.back());
        EXPECT_EQ(species_counted(warnings), written.homeless.size());
        EXPECT_EQ(std::find(warnings.begin(), warnings.end(), empty_list) != warnings.end(),
                  written.empty_list);
        FBA_model again;
        ASSERT_EQ(load_model(again, files.back()), 0);
        std::map<std::string, std::string> now;
        std::map<std::string, std::string> read;
        for (const auto& entry : model.species) {
            now[entry.first] = entry.second.compartment;
        }
        for (const auto& entry : again.species) {
            read[entry.first] = entry.second.compartment;
        }
        EXPECT_EQ(read, now);
        // U's compartment, undefined in the original too, is checked only where no species lacks one.
        interop_lines +=
            "'" + std::string(row.name) + "' '" + original + "' '" + files.back() + "' --allow 20601";
        interop_lines += written.homeless.empty() ? "" : " --allow 1015";
        interop_lines += written.empty_list ? " --allow 20203" : "";
        interop_lines += "\n";
    }
    bool checked = false;
    if (!interop_python_missing()) {
        const Check_run check = run_edited_cases(interop_lines);
        checked = check.status != interop_skipped;
        if (checked) {
            EXPECT_EQ(check.status, 0) << check.output;
        }
    }
    for (const std::string& file : files) {
        std::remove(file.c_str());
    }
    std::remove(annotated.c_str());
    std::remove(plain.c_str());
    if (!checked) {
        GTEST_SKIP() << "libSBML or COBRApy is missing";
    }
}

// A model made in the program, written whole: its list of compartments and its species' compartments
// are told of as in a kept file.
TEST(SaveMessages, AModelWrittenWholeTellsOfSpeciesWithoutACompartment) {
    FBA_model model;
    quietly([&] {
        Species species;
        species.name = "S";
        model.set_species("", "S", species);
        Reaction reaction;
        reaction.name = "R";
        reaction.reactants["S"] = 1.0;
        model.set_reaction("", "R", reaction);
        return 0;
    });
    const std::string saved = save_temp("whole_without_compartments.xml");
    const Save save = save_model(model, saved);
    ASSERT_EQ(save.result, 0);
    EXPECT_EQ(save.warnings,
              (std::vector<std::string>{"The list of compartments is empty, which SBML does not allow",
                                        "1 species has no compartment, which SBML does not allow: S"}));
    const Written written = written_in(saved);
    EXPECT_EQ(written.homeless, std::vector<std::string>{"S"});
    EXPECT_TRUE(written.empty_list);
    std::remove(saved.c_str());
}

// Elements and attributes of a file, namespace declarations aside.
std::size_t items_in(const std::string& path) {
    pugi::xml_document document;
    if (!load_document(document, path)) {
        ADD_FAILURE() << "unreadable " << path;
        return 0;
    }
    std::size_t count = 0;
    for (pugi::xml_node node = document.first_child(); node; node = xml_compare::next_node(node, document)) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        ++count;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string name = attribute.name();
            count += name == "xmlns" || name.compare(0, 6, "xmlns:") == 0 ? 0 : 1;
        }
    }
    return count;
}

// The counts of the message's lines of what goes ("- 28 with the prefix fbc: ..."), added up.
std::size_t items_told(const std::string& message) {
    std::size_t count = 0;
    for (std::size_t at = message.find("\n- "); at != std::string::npos; at = message.find("\n- ", at + 1)) {
        count += std::strtoul(message.c_str() + at + 3, nullptr, 10);
    }
    return count;
}

// The question before a save of a file of another level names every element and attribute the save
// drops, kinetic laws too, and says first in plain words which of the flux bounds, the objective and
// the gene products go. What it counts is what the save leaves out: the file's items less those of
// the save, but the few the save writes anew (a kinetic law's math for its bounds, a bound's own id).
TEST(SaveMessages, TheQuestionBeforeASaveOfAnotherLevelNamesAllItDrops) {
    const char* const level =
        "The file is SBML Level 3 Version 1. A save writes SBML Level 2 Version 1 with the "
        "compartments, species and reactions as this program reads them, and their notes, "
        "annotations and metaids.\nIt does not keep these elements and attributes (each "
        "counted with all it holds):";
    struct Row {
        std::string path;
        std::string message;
        std::size_t written_anew;
    };
    const std::vector<Row> rows{
        {std::string(QM_TEST_DATA) + "/level3_fbc.xml",
         std::string("A save loses this model's flux bounds, its objective (so its growth rate) and its gene "
                     "products.\n") +
             level +
             "\n- 28 with the prefix fbc: elements fbc:geneProductAssociation, fbc:listOfObjectives, "
             "fbc:listOfGeneProducts; attributes fbc:required, fbc:strict, fbc:charge, fbc:chemicalFormula, "
             "fbc:lowerFluxBound, fbc:upperFluxBound"
             "\n- 21 without a prefix: element listOfParameters; attributes constant, hasOnlySubstanceUnits, "
             "fast",
         0},
        {save_case("level3_kinetic.xml"),
         std::string("A save loses this model's objective (so its growth rate).\n") + level +
             "\n- 11 with the prefix f: elements f:listOfObjectives, f:listOfGeneProducts; attribute "
             "f:required"
             "\n- 36 without a prefix: elements annotation, species, kineticLaw, listOfProducts; attributes "
             "name, "
             "constant, hasOnlySubstanceUnits, fast, metaid, units, id",
         3},
        {std::string(QM_MODELS_DIR) + "/e_coli_core_L3fbc.xml",
         std::string("A save loses this model's flux bounds, its objective (so its growth rate) and its gene "
                     "products.\n") +
             level +
             "\n- 3794 with the prefix fbc: elements fbc:listOfObjectives, fbc:listOfGeneProducts, "
             "fbc:geneProductAssociation; attributes fbc:required, fbc:strict, fbc:chemicalFormula, "
             "fbc:lowerFluxBound, fbc:upperFluxBound"
             "\n- 210 with the prefix groups: element groups:listOfGroups; attribute groups:required"
             "\n- 1162 without a prefix: elements notes, unitDefinition, listOfParameters; attributes "
             "sboTerm, extentUnits, name, substanceUnits, timeUnits, constant, units, hasOnlySubstanceUnits, "
             "fast",
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        if (!path_exists(row.path)) {
            continue; // the real models' folder is absent
        }
        FBA_model model;
        ASSERT_EQ(load_model(model, row.path), 0);
        const std::string message = model.save_losses();
        EXPECT_EQ(message, row.message);
        const std::string saved = save_temp("another_level_saved.xml");
        ASSERT_EQ(save_model(model, saved).result, 0);
        EXPECT_EQ(items_told(message), items_in(row.path) - (items_in(saved) - row.written_anew));
        std::remove(saved.c_str());
    }
}

// The plain first line names only what the file has of the fbc package, whatever its prefix; without
// any, the message starts with the file's level.
TEST(SaveMessages, ThePlainLineNamesOnlyTheBoundsObjectiveAndGenesTheFileHas) {
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>
<sbml xmlns="http://www.sbml.org/sbml/level3/version1/core" xmlns:q="http://www.sbml.org/sbml/level3/version1/fbc/version2" xmlns:o="http://example.org/other" level="3" version="1">
<model id="m"><listOfCompartments><compartment id="c" constant="true"/></listOfCompartments>
<listOfSpecies><species id="A" compartment="c" hasOnlySubstanceUnits="false" boundaryCondition="false" constant="false"/></listOfSpecies>
<listOfReactions><reaction id="R" reversible="false" fast="false")";
    const std::string reaction_end =
        R"(><listOfProducts><speciesReference species="A" stoichiometry="1" constant="true"/></listOfProducts>)";
    const std::string tail = "</model></sbml>\n";
    struct Row {
        const char* name;
        std::string bound;     // attributes of the reaction
        std::string gene;      // content of the reaction
        std::string model_end; // content of the model after the reactions
        std::string first_line;
    };
    const std::string objective =
        R"(<q:listOfObjectives q:activeObjective="o"><q:objective q:id="o" q:type="maximize"/></q:listOfObjectives>)";
    const std::vector<Row> rows{
        {"none", "", "", "", "The file is SBML Level 3 Version 1."},
        {"bounds", R"( q:lowerFluxBound="p" q:upperFluxBound="p")", "", "",
         "A save loses this model's flux bounds."},
        {"objective", "", "", objective, "A save loses this model's objective (so its growth rate)."},
        {"genes in an association", "",
         R"(<q:geneProductAssociation><q:geneProductRef q:geneProduct="g"/></q:geneProductAssociation>)", "",
         "A save loses this model's gene products."},
        {"bounds and genes", R"( q:upperFluxBound="p")", "",
         R"(<q:listOfGeneProducts><q:geneProduct q:id="g" q:label="g"/></q:listOfGeneProducts>)",
         "A save loses this model's flux bounds and its gene products."},
        {"empty lists", "", "", R"(<q:listOfObjectives/><q:listOfGeneProducts/>)",
         "The file is SBML Level 3 Version 1."},
        {"another namespace", R"( o:lowerFluxBound="p")", "",
         R"(<o:listOfObjectives><o:objective/></o:listOfObjectives>)", "The file is SBML Level 3 Version 1."},
    };
    const std::string path = save_temp("cobra_parts.xml");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_text(path, head + row.bound + reaction_end + row.gene + "</reaction></listOfReactions>" +
                             row.model_end + tail);
        FBA_model model;
        ASSERT_EQ(load_model(model, path), 0);
        const std::string message = model.save_losses();
        EXPECT_EQ(message.substr(0, message.find('\n')).substr(0, row.first_line.size()), row.first_line);
        EXPECT_EQ(message.find("A save loses") == 0, row.first_line.find("A save loses") == 0) << message;
    }
    std::remove(path.c_str());
}

} // namespace
