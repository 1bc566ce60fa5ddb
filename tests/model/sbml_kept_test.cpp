/*
 * Checks that a save writes back the SBML the reader does not turn into model fields, and that
 * saves are stable. Each test loads the fixture or an inline document into an FBA_model, may edit
 * it, saves to a temporary file and compares the text. saved_twice is the shared round trip: load,
 * save, reload, save again, then demand equal bytes and an empty model difference. Edits go
 * through set_reaction, set_species, set_compartment, purge_reactions and remove_species, and
 * undo/redo are judged by saved text, so kept data must travel with the records. Output printed
 * during loads, saves and edits is captured and dropped.
 */
#include "model/fba_model.h"
#include "tests/fuzz/round_trip.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// A save writes back what the reader does not turn into fields: attributes, notes, annotations,
// the math and parameters of kinetic laws, the other children of the model, the root's namespaces.

namespace {

const std::string data_dir = QM_TEST_DATA;
const std::string fixture = data_dir + "/kept_parts.xml";

std::string temp_path(const std::string& name) {
    // The process id keeps two runs of this binary in parallel from sharing files, and name keeps
    // files apart within one run.
    return testing::TempDir() + "qm_kept_" + std::to_string(getpid()) + "_" + name;
}

// The text a save of model writes.
std::string saved_text(FBA_model& model, const std::string& name = "saved.xml") {
    // Save, read back, delete: each call leaves no file behind. A nonzero save result fails the
    // test but does not stop it, so the text read is still returned.
    const std::string path = temp_path(name);
    EXPECT_EQ(save_captured(model, path).result, 0);
    const std::string text = read_text(path);
    std::remove(path.c_str());
    return text;
}

// The model is returned even when the load fails, so the caller goes on with whatever the load
// left; the path is printed with the failure.
FBA_model loaded(const std::string& path) {
    FBA_model model;
    EXPECT_EQ(load_quietly(model, path), 0) << path;
    return model;
}

// Loads text, saves it, loads and saves that again: the two saves are the same bytes and the two
// loads the same model. Returns the first save.
std::string saved_twice(const std::string& text, const std::string& name) {
    const std::string input = temp_path(name + "_input.xml");
    write_text(input, text);
    // The lambda is invoked at once, so the capture brackets round_trip alone. Its printing is
    // swallowed and the capture is closed before any expectation below runs.
    const Round_trip trip = [&] {
        testing::internal::CaptureStdout();
        Round_trip made = round_trip(input, temp_path(name + "_first.xml"));
        testing::internal::GetCapturedStdout();
        return made;
    }();
    EXPECT_EQ(trip.load_result, 0) << name;
    // An empty difference means the models from the two loads compare equal.
    EXPECT_EQ(trip.difference, "") << name;
    const std::string first = read_text(temp_path(name + "_first.xml"));
    // Reloading the first save and saving it again checks that a save is a fixed point: a second
    // pass changes no byte.
    FBA_model again = loaded(temp_path(name + "_first.xml"));
    EXPECT_EQ(saved_text(again, name + "_second.xml"), first) << name;
    // The second save is already removed inside saved_text, so only the input and the first save
    // are left to delete.
    std::remove(input.c_str());
    std::remove(temp_path(name + "_first.xml").c_str());
    return first;
}

bool exists(const std::string& path) {
    struct stat info {};
    // Any path that stat can reach counts, file or directory.
    return stat(path.c_str(), &info) == 0;
}

} // namespace

TEST(SbmlKept, APlainSaveIsTheFileItself) {
    // The unedited fixture must come back byte for byte, so any reformatting by the writer fails
    // here.
    EXPECT_EQ(saved_twice(read_text(fixture), "fixture"), read_text(fixture));
}

TEST(SbmlKept, RealModelsSaveTheSameBytesTwice) {
    for (const char* name : {"iJO1366_L2.xml", "textbook_ecoli_core_L2.xml"}) {
        const std::string path = std::string(QM_MODELS_DIR) + "/" + name;
        if (!exists(path)) {
            // GTEST_SKIP returns from the test body, so a missing first model also leaves the
            // second one unchecked.
            GTEST_SKIP() << "no model at " << path;
        }
        EXPECT_EQ(saved_twice(read_text(path), name), read_text(path)) << name;
    }
}

// One case of the edit table. The edit is applied to a freshly loaded fixture. The two lists name
// substrings the saved text must and must not contain, and check runs on the save read back.
struct Edit_row {
    const char* name;
    std::function<void(FBA_model&)> edit;
    std::vector<std::string> saved_holds;
    std::vector<std::string> saved_lacks;
    std::function<void(const FBA_model&)> check; // on the saved file read back
};

// Each edit changes what it touches and only that; the saved file reads back to the edited model
// and saves again as the same bytes.
TEST(SbmlKept, EditsChangeOnlyWhatTheyTouch) {
    // Builds an edit that copies the reaction at id, replaces only its gene set and writes it back
    // under the same id, so every other field stays as loaded.
    const auto set_genes = [](const char* id, std::set<std::string> genes) {
        return [id, genes](FBA_model& m) {
            Reaction reaction = m.reactions.at(id);
            reaction.genes = genes;
            m.set_reaction(id, id, reaction);
        };
    };
    const std::string xhtml = "http://www.w3.org/1999/xhtml";
    const std::vector<Edit_row> rows{
        {"nothing",
         [](FBA_model&) {},
         {"<html:p>GENE_ASSOCIATION: (b0001 and b0002) or b0003</html:p>", "charge=\"-4\"",
          "<p>FORMULA: C10H12N5O13P3</p>", "stoichiometry=\"54.119975\"", "stoichiometry=\"1.0\"",
          "<parameter id=\"UPPER_BOUND\" value=\"0\" units=\"mmol_per_gDW_per_hr\"/>",
          "name=\"D-Glucose 5'-x_C6H12O6\"", "name=\"_3-Phospho-D-glyceroyl phosphate\"",
          "boundaryCondition=\"false\"", "<modifierSpeciesReference species=\"M_lac_c\"/>",
          "<parameter id=\"p_global\" value=\"3\" constant=\"true\"/>", "<unit kind=\"mole\" scale=\"-3\"/>",
          "level=\"2\" version=\"4\" xmlns:html=\"http://www.w3.org/1999/xhtml\">"},
         {},
         [](const FBA_model& m) {
             // The rule "(b0001 and b0002) or b0003" is read as the flat set of its three names.
             // The strings above show that untouched records keep the file's own spelling, such as
             // "/>" with no space and "1.0".
             EXPECT_EQ(m.reactions.at("R_rule").genes, (std::set<std::string>{"b0001", "b0002", "b0003"}));
         }},
        {"upper bound",
         [](FBA_model& m) {
             // An edited reaction is reprinted. Its parameters are expected to end in " />" and to
             // write 5 and 0 as integers, unlike the untouched spelling in the first row, while
             // its notes keep the gene rule.
             Reaction reaction = m.reactions.at("R_rule");
             reaction.upper_bound = 5.0;
             m.set_reaction("R_rule", "R_rule", reaction);
         },
         {"<parameter id=\"LOWER_BOUND\" value=\"0\" units=\"mmol_per_gDW_per_hr\" />",
          "<parameter id=\"UPPER_BOUND\" value=\"5\" units=\"mmol_per_gDW_per_hr\" />",
          "<html:p>GENE_ASSOCIATION: (b0001 and b0002) or b0003</html:p>"},
         {},
         [](const FBA_model& m) { EXPECT_EQ(m.reactions.at("R_rule").upper_bound, 5.0); }},
        {"objective and stoichiometry",
         [](FBA_model& m) {
             Reaction reaction = m.reactions.at("R_rule");
             reaction.objective_coefficient = 1.0;
             // Changing a reactant's stoichiometry keeps that speciesReference's metaid, as the
             // expected "meta_ref" shows.
             reaction.reactants["M_atp_c"] = 3.0;
             m.set_reaction("R_rule", "R_rule", reaction);
         },
         {"<parameter id=\"OBJECTIVE_COEFFICIENT\" value=\"1\" name=\"objective\" />",
          "<speciesReference metaid=\"meta_ref\" species=\"M_atp_c\" stoichiometry=\"3\" />"},
         {},
         [](const FBA_model& m) { EXPECT_EQ(m.reactions.at("R_rule").reactants.at("M_atp_c"), 3.0); }},
        {"genes in a paragraph",
         set_genes("R_rule", {"b0001", "b0009"}),
         {"<html:p>SUBSYSTEM: Glycolysis</html:p>\n          <html:p>GENE_ASSOCIATION: b0001 or "
          "b0009</html:p>\n"
          "          <html:p>Confidence Level: 4</html:p>"},
         {"b0002"},
         [](const FBA_model& m) {
             // The set is written in order and joined by " or " in place of the old rule
             // paragraph. The SUBSYSTEM and Confidence paragraphs around it stay, and b0002 must
             // be gone from the whole text.
             EXPECT_EQ(m.reactions.at("R_rule").genes, (std::set<std::string>{"b0001", "b0009"}));
         }},
        {"genes in a body",
         set_genes("R_body", {"b0004"}),
         {"<p>GENE_ASSOCIATION: b0004</p>\n            <p>EC Number: 1.1.1.1</p>"},
         {"b0005"},
         [](const FBA_model& m) {
             // Here the notes use unprefixed p elements inside a body; the rule paragraph is
             // replaced and the EC Number paragraph after it stays.
             EXPECT_EQ(m.reactions.at("R_body").genes, (std::set<std::string>{"b0004"}));
         }},
        {"genes as direct text",
         set_genes("R_direct", {"B0007"}),
         {"<notes>GENE_ASSOCIATION: B0007</notes>"},
         {"B0006"},
         [](const FBA_model& m) {
             // Notes that hold the rule as bare text get the new rule as bare text too, so B0006
             // must disappear.
             EXPECT_EQ(m.reactions.at("R_direct").genes, (std::set<std::string>{"B0007"}));
         }},
        {"genes where notes had no rule",
         set_genes("R_no_rule", {"b0008"}),
         {"<p>SUBSYSTEM: Transport</p>\n            <p>GENE_ASSOCIATION: b0008</p>"},
         {},
         [](const FBA_model& m) {
             // With no rule in the notes, a GENE_ASSOCIATION paragraph is added after the existing
             // SUBSYSTEM paragraph, in the same unprefixed style.
             EXPECT_EQ(m.reactions.at("R_no_rule").genes, (std::set<std::string>{"b0008"}));
         }},
        {"new reaction",
         [](FBA_model& m) {
             Reaction reaction;
             reaction.name = "new";
             reaction.genes = {"g1", "g2"};
             reaction.reactants["M_adp_c"] = 1.0;
             // A reaction the file never had gets notes made by the writer. Its paragraph declares
             // the xhtml namespace on itself, and reversible is expected as false.
             m.set_reaction("R_new", "R_new", reaction);
         },
         {"<reaction id=\"R_new\" name=\"new\" reversible=\"false\">\n        <notes>\n          <html:p "
          "xmlns:html=\"" +
          xhtml +
          "\">GENE_ASSOCIATION: g1 or g2</html:p>\n        </notes>\n        <listOfReactants>\n"
          "          <speciesReference species=\"M_adp_c\" stoichiometry=\"1\" />"},
         {},
         [](const FBA_model& m) {
             EXPECT_EQ(m.reactions.at("R_new").genes, (std::set<std::string>{"g1", "g2"}));
         }},
        {"species name, boundary and rename",
         [](FBA_model& m) {
             Species glucose = m.species.at("M_glc_e");
             glucose.name = "Glucose";
             m.set_species("M_glc_e", "M_glc_e", glucose);
             Species atp = m.species.at("M_atp_c");
             atp.boundary_condition = true;
             // Renaming M_atp_c to M_atp_x must reach the speciesReference inside reactions, and
             // no M_atp_c may remain anywhere. The new glucose name is expected with the
             // "_C6H12O6" suffix the file's name carried.
             m.set_species("M_atp_c", "M_atp_x", atp);
         },
         {"<species id=\"M_glc_e\" name=\"Glucose_C6H12O6\" compartment=\"e\" charge=\"0\" />",
          "<species metaid=\"meta_atp\" id=\"M_atp_x\" name=\"ATP\" compartment=\"c\" charge=\"-4\" "
          "boundaryCondition=\"true\">",
          "<speciesReference metaid=\"meta_ref\" species=\"M_atp_x\" stoichiometry=\"54.119975\" />"},
         {"M_atp_c"},
         [](const FBA_model& m) { EXPECT_TRUE(m.species.at("M_atp_x").boundary_condition); }},
        {"species rename alone",
         [](FBA_model& m) { m.set_species("M_atp_c", "M_atp_x", m.species.at("M_atp_c")); },
         {"<species metaid=\"meta_atp\" id=\"M_atp_x\" name=\"ATP\" compartment=\"c\" charge=\"-4\" "
          "boundaryCondition=\"false\">",
          "<speciesReference metaid=\"meta_ref\" species=\"M_atp_x\" stoichiometry=\"54.119975\" />"},
         {"M_atp_c"},
         [](const FBA_model& m) { EXPECT_EQ(m.species.count("M_atp_x"), 1u); }},
        {"compartment name",
         [](FBA_model& m) {
             Compartment cytosol = m.compartments.at("c");
             cytosol.name = "Inside";
             // Only the compartment's start tag changes; its annotation child is expected directly
             // after it.
             m.set_compartment("c", "c", cytosol);
         },
         {"<compartment id=\"c\" name=\"Inside\" size=\"1\">\n        <annotation>"},
         {},
         [](const FBA_model& m) { EXPECT_EQ(m.compartments.at("c").name, "Inside"); }},
    };
    // Each row reloads the fixture, so edits never accumulate from one row to the next.
    for (const Edit_row& row : rows) {
        SCOPED_TRACE(row.name);
        FBA_model model = loaded(fixture);
        testing::internal::CaptureStdout();
        row.edit(model);
        testing::internal::GetCapturedStdout();
        const std::string path = temp_path("edited.xml");
        // The path is reused by every row, so without this stop a failed save would let the checks
        // below read the previous row's file.
        ASSERT_EQ(save_captured(model, path).result, 0);
        const std::string text = read_text(path);
        for (const std::string& piece : row.saved_holds) {
            // On failure the missing piece is printed followed by the whole saved text.
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
        }
        for (const std::string& piece : row.saved_lacks) {
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
        }
        FBA_model back = loaded(path);
        row.check(back);
        // Saving the reloaded model must give the same bytes, so an edited save is also a fixed
        // point.
        EXPECT_EQ(saved_text(back), text);
    }
}

// The kept data lives in the records: a deleted reaction, a form edit and a species rename all
// come back with it on undo, and redo gives the edited file again.
TEST(SbmlKept, UndoAndRedoBringTheKeptDataBack) {
    // One model carries every edit below; each iteration returns it to this loaded state.
    FBA_model model = loaded(fixture);
    const std::string original = saved_text(model);
    // Without these kept parts in the original, the equal-after-undo comparisons would pass
    // without showing that anything came back.
    for (const char* kept : {"reaction annotation", "metaid=\"meta_ref\"", "charge=\"-4\"", "units=\""}) {
        ASSERT_NE(original.find(kept), std::string::npos) << kept;
    }
    const std::vector<std::pair<const char*, std::function<void(FBA_model&)>>> edits{
        {"delete", [](FBA_model& m) { m.purge_reactions({"R_rule"}, true, false); }},
        {"form edit",
         [](FBA_model& m) {
             Reaction reaction = m.reactions.at("R_rule");
             reaction.lower_bound = -10.0;
             reaction.genes = {"b0003"};
             m.set_reaction("R_rule", "R_renamed", reaction);
         }},
        {"species rename",
         [](FBA_model& m) { m.set_species("M_atp_c", "M_atp_x", m.species.at("M_atp_c")); }},
        {"species removal", [](FBA_model& m) { m.remove_species({"M_atp_c"}, true); }},
    };
    // Each edit is applied, undone, redone and undone again, so the model is back at the loaded
    // state before the next edit. Comparing saved text, not fields, covers the kept SBML as well.
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        testing::internal::CaptureStdout();
        edit.second(model);
        testing::internal::GetCapturedStdout();
        const std::string edited = saved_text(model);
        // The edit must change the text; otherwise equality after undo would prove nothing.
        EXPECT_NE(edited, original);
        model.undo();
        EXPECT_EQ(saved_text(model), original);
        model.redo();
        EXPECT_EQ(saved_text(model), edited);
        model.undo();
    }
}

// A file of another level keeps only the notes, annotations and metaids: its other content would
// not be valid under the Level 2 header it is written with.
TEST(SbmlKept, OtherLevelsKeepNotesAndAnnotationsOnly) {
    // Level 3 input with fbc attributes on the root, model, species and reaction, and the html
    // prefix declared only on the root. The species' compartment c has no compartment list to
    // define it.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" version=\"1\" "
        "xmlns:fbc=\"http://www.sbml.org/sbml/level3/version1/fbc/version2\" fbc:required=\"false\" "
        "xmlns:html=\"http://www.w3.org/1999/xhtml\">"
        "<model id=\"l3\" fbc:strict=\"true\"><listOfSpecies>"
        "<species metaid=\"m_a\" id=\"A\" name=\"A\" compartment=\"c\" hasOnlySubstanceUnits=\"false\" "
        "boundaryCondition=\"false\" constant=\"false\" fbc:charge=\"-1\"><notes><html:p>FORMULA: H</html:p>"
        "</notes></species></listOfSpecies><listOfReactions>"
        "<reaction id=\"R\" reversible=\"false\" fast=\"false\" compartment=\"c\" fbc:lowerFluxBound=\"lb\">"
        "<listOfReactants><speciesReference species=\"A\" stoichiometry=\"2\" constant=\"true\"/>"
        "</listOfReactants></reaction></listOfReactions></model></sbml>\n";
    const std::string first = saved_twice(text, "level3");
    // The save is expected to write a Level 2 Version 1 root without the fbc namespace or
    // fbc:required, and the model start tag without fbc:strict.
    EXPECT_NE(first.find("<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" version=\"1\">\n"
                         "\t<model id=\"l3\">"),
              std::string::npos)
        << first;
    // The prefix of the notes, declared on the root, is declared where it is used.
    // A species' compartment the file does not define is written as read, as at Level 2.
    EXPECT_NE(first.find(
                  "<species metaid=\"m_a\" id=\"A\" name=\"A\" compartment=\"c\" boundaryCondition=\"false\" "
                  "xmlns:html=\"http://www.w3.org/1999/xhtml\">\n\t\t\t\t<notes>\n"
                  "\t\t\t\t\t<html:p>FORMULA: H</html:p>"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("<reaction id=\"R\" reversible=\"false\">"), std::string::npos) << first;
    // Each name is searched in the whole text, so none may survive anywhere, notes included.
    for (const char* lost : {"fbc", "constant", "fast", "hasOnlySubstanceUnits"}) {
        EXPECT_EQ(first.find(lost), std::string::npos) << lost << "\n" << first;
    }
}

// The model id and the unit definitions of a file are written as it has them: none stays none.
TEST(SbmlKept, NoModelIdAndNoUnitsStayAbsent) {
    // A model with no id and empty species and reaction lists, with no unit definitions or
    // compartments.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" version=\"1\">"
                             "<model><listOfSpecies/><listOfReactions/></model></sbml>\n";
    // The whole text is compared, so the writer must add no model id or unit list and must keep
    // the empty lists self-closing.
    EXPECT_EQ(saved_twice(text, "no_ids"), text);
}

// A file is written as it spells itself only where that is strict XML; what a lenient parse took
// (an attribute twice, "<" in a value, "]]>" in text, a reference to a character XML forbids) is
// written as parsed. Either way the save is strict XML, reads
// back to the same model and saves again to the same bytes.
TEST(SbmlKept, ElementsAreWrittenAsSpelledOnlyWhereThatIsStrictXml) {
    // Wraps text in a p element whose default namespace is xhtml.
    const auto xhtml_p = [](const std::string& text) {
        return "<p xmlns=\"http://www.w3.org/1999/xhtml\">" + text + "</p>";
    };
    // species is placed first in listOfSpecies; line_end is the break joining every line of the
    // document built below.
    struct Row {
        const char* name;
        std::string species;
        std::string holds; // in the save
        std::string lacks; // not in the save
        const char* line_end;
    };
    const std::vector<Row> rows = {
        {"single quotes and a > in a value", "<species id='A' name='a > b' compartment='c'/>",
         "<species id='A' name='a > b' compartment='c'/>", "", "\n"},
        {"line ends of two characters",
         "<species id=\"A\" name=\"ATP\" compartment=\"c\">\r\n<notes>" + xhtml_p("x") +
             "</notes>\r\n</species>",
         "<species id=\"A\" name=\"ATP\" compartment=\"c\">\r\n<notes>" + xhtml_p("x") +
             "</notes>\r\n</species>",
         "", "\r\n"},
        {"attribute twice", "<species id=\"A\" name=\"x\" name=\"y\" compartment=\"c\"/>", "name=\"x\"",
         "name=\"y\"", "\n"},
        {"attribute twice once a Latin-1 byte in its name is made XML",
         "<species id=\"A\" name=\"A\" compartment=\"c\"><annotation>"
         "<my:n xmlns:my=\"http://example.org/my\" a\xEF\xBF\xBD=\"first\" a\xE9=\"second\"/>"
         "</annotation></species>",
         "a\xEF\xBF\xBD=\"first\"", "second", "\n"},
        {"< in a value", "<species id=\"A\" name=\"a<b\" compartment=\"c\"/>", "name=\"a&lt;b\"", "a<b",
         "\n"},
        {"]]> in text",
         "<species id=\"A\" name=\"A\" compartment=\"c\"><notes>" + xhtml_p("a ]]> b") + "</notes></species>",
         "a ]]&gt; b", "]]>", "\n"},
        {"a comment", "<species id=\"A\" name=\"A\" compartment=\"c\"><!-- made by hand --></species>",
         "<species id=\"A\" name=\"A\" compartment=\"c\"><!-- made by hand --></species>", "", "\n"},
        {"a character reference", "<species id=\"A\" name=\"&#65;TP\" compartment=\"c\"/>",
         "<species id=\"A\" name=\"&#65;TP\" compartment=\"c\"/>", "", "\n"},
        {"a reference to a character XML forbids", "<species id=\"A\" name=\"&#1;TP\" compartment=\"c\"/>",
         "name=\"\xEF\xBF\xBDTP\"", "&#1;", "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // With "\r\n", every break, including the one after the XML declaration, is two
        // characters, and the row expects them kept.
        const std::string end = row.line_end;
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + end +
            "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\">" + end +
            "<model id=\"m\">" + end + "<listOfCompartments>" + end + "<compartment id=\"c\" name=\"c\"/>" +
            end + "</listOfCompartments>" + end + "<listOfSpecies>" + end + row.species + end +
            "<species id=\"B\" name=\"B\" compartment=\"c\"/>" + end + "</listOfSpecies>" + end +
            "<listOfReactions>" + end + "<reaction id=\"R\" name=\"R\" reversible=\"false\">" + end +
            "<listOfReactants>" + end + "<speciesReference species=\"A\" stoichiometry=\"1\"/>" + end +
            "</listOfReactants>" + end + "<listOfProducts>" + end +
            "<speciesReference species=\"B\" stoichiometry=\"1\"/>" + end + "</listOfProducts>" + end +
            "</reaction>" + end + "</listOfReactions>" + end + "</model>" + end + "</sbml>" + end;
        const std::string first = saved_twice(text, "spelled");
        EXPECT_NE(first.find(row.holds), std::string::npos) << first;
        // find of an empty string returns 0, so an empty lacks would always fail the check; such
        // rows skip it.
        if (!std::string(row.lacks).empty()) {
            EXPECT_EQ(first.find(row.lacks), std::string::npos) << first;
        }
        const std::string path = temp_path("spelled_check.xml");
        write_text(path, first);
        // interop_skipped means the strict XML check could not run; then only the checks above
        // count.
        const Check_run check = run_interop_check("--strict " + path);
        if (check.status != interop_skipped) {
            EXPECT_EQ(check.status, 0) << check.output << first;
        }
        std::remove(path.c_str());
    }
}

// A file kept as printed is printed piece by piece where it can be, a record at a time, and whole
// where it cannot. An instruction in the model's notes, which only a whole print takes, changes
// nothing else in a save, edited or not: the two prints are the same, at either level, for records
// printed from their elements and records whose copies had to be made XML alike.
TEST(SbmlKept, APrintPieceByPieceIsTheWholePrint) {
    const std::string xhtml = "xmlns=\"http://www.w3.org/1999/xhtml\"";
    // Species with the hard cases: A has a name of escaped quotes, ampersand, angle brackets and
    // tab and newline references, plus notes with nested markup and a comment. B has an rdf
    // annotation, C has notes under the sbml prefix, D has a non-UTF-8 byte, E has a duplicate
    // attribute, and F is plain.
    const std::string species =
        "<listOfCompartments><compartment id=\"c\" name=\"cytosol\"/></listOfCompartments><listOfSpecies>"
        "<species id=\"A\" name=\"a &quot;b&quot; &amp; &lt;c&gt;&#9;d&#10;\" compartment=\"c\">"
        "<notes><p " +
        xhtml +
        ">FORMULA: C6<b>x</b> tail</p><!-- note --></notes></species>"
        "<species metaid=\"m_b\" id=\"B\" name=\"B\" compartment=\"c\"><annotation><rdf:RDF>"
        "<rdf:Description rdf:about=\"#m_b\"/></rdf:RDF></annotation></species>"
        "<species id=\"C\" name=\"C\" compartment=\"c\"><sbml:notes><p " +
        xhtml +
        ">prefixed</p></sbml:notes>"
        "</species>"
        "<species id=\"D\" name=\"D\" compartment=\"c\"><notes><p " +
        xhtml +
        ">caf\xE9</p></notes></species>"
        "<species id=\"E\" name=\"E\" name=\"twice\" compartment=\"c\"><notes>&#32;</notes></species>"
        "<species id=\"F\" name=\"F\" compartment=\"c\"/></listOfSpecies>";
    // R1 has notes, a kinetic law with bounds and a speciesReference without stoichiometry; R2 is
    // reversible and has no notes.
    const std::string reactions =
        "<listOfReactions><reaction id=\"R1\" name=\"one\" reversible=\"false\"><notes><p " + xhtml +
        ">GENE_ASSOCIATION: b0001</p></notes><listOfReactants><speciesReference species=\"A\" "
        "stoichiometry=\"2\"/><speciesReference species=\"B\"/></listOfReactants><listOfProducts>"
        "<speciesReference species=\"C\" stoichiometry=\"1\"/></listOfProducts><kineticLaw><math "
        "xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci> FLUX_VALUE </ci></math><listOfParameters>"
        "<parameter id=\"LOWER_BOUND\" value=\"0\"/><parameter id=\"UPPER_BOUND\" value=\"10\"/>"
        "</listOfParameters></kineticLaw></reaction><reaction id=\"R2\" reversible=\"true\"><listOfReactants>"
        "<speciesReference species=\"D\" stoichiometry=\"1\"/></listOfReactants><listOfProducts>"
        "<speciesReference species=\"F\" stoichiometry=\"1\"/></listOfProducts></reaction></listOfReactions>";
    const std::string rdf = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
    // Both roots declare the sbml and rdf prefixes, so records that use them depend on
    // declarations made only on the root.
    const std::vector<std::string> headers = {
        "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" version=\"1\" "
        "xmlns:sbml=\"http://www.sbml.org/sbml/level3/version1/core\" " +
            rdf + ">",
        "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\" "
        "xmlns:sbml=\"http://www.sbml.org/sbml/level2/version4\" " +
            rdf + ">",
    };
    // A processing instruction. The test's own comment says only a whole print takes it, so
    // putting it in the model notes forces the whole-print path.
    const std::string probe = "<?qm probe?>";
    const std::vector<std::pair<std::string, std::function<void(FBA_model&)>>> edits = {
        {"none", [](FBA_model&) {}},
        {"rename", [](FBA_model& m) { m.set_species("A", "A2", m.species.at("A")); }},
        {"bounds",
         [](FBA_model& m) {
             Reaction reaction = m.reactions.at("R1");
             reaction.upper_bound = 5;
             m.set_reaction("R1", "R1", reaction);
         }},
        {"delete", [](FBA_model& m) { m.purge_reactions({"R2"}, true, false); }},
    };
    for (const std::string& header : headers) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(header + " " + edit.first);
            std::string saves[2];
            // whole 0 loads the document as it is, and whole 1 adds only the probe; the edit and
            // everything else are identical.
            for (int whole = 0; whole < 2; ++whole) {
                const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + header +
                                         "<model id=\"m\"><notes><p " + xhtml + ">model</p>" +
                                         (whole == 1 ? probe : "") + "</notes>" + species + reactions +
                                         "</model></sbml>\n";
                const std::string path = temp_path("pieces.xml");
                write_text(path, text);
                FBA_model model = loaded(path);
                std::remove(path.c_str());
                edit.second(model);
                saves[whole] = saved_text(model, "pieces_saved.xml");
            }
            const std::size_t at = saves[1].find(probe);
            ASSERT_NE(at, std::string::npos) << saves[1];
            // Erase from the line break before the probe through the probe's end. For example, a
            // break at 200 and the probe at 212 with 12 characters gives 24 characters erased from
            // 200, removing the probe's line.
            const std::size_t line = saves[1].rfind('\n', at);
            saves[1].erase(line, at + probe.size() - line);
            EXPECT_EQ(saves[0], saves[1]);
            // The records made XML are there, and what a lenient parse took is gone.
            EXPECT_NE(saves[0].find("caf\xEF\xBF\xBD"), std::string::npos) << saves[0];
            EXPECT_EQ(saves[0].find("twice"), std::string::npos) << saves[0];
        }
    }
}
