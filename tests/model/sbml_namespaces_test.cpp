// Elements are told by their namespace: content in another namespace is no SBML nor MathML, whatever
// its names, and finding an element's namespace costs the same at any depth.
#include "model/fba_model.h"
#include "model/sbml_format.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using save_cases::load_model;
using save_cases::save_model;
using save_cases::save_temp;

namespace {

std::string namespaces_case(const std::string& name) {
    return std::string(QM_TEST_DATA) + "/namespaces/" + name;
}

// Each piece of text from open to the end of close, in order.
std::vector<std::string> pieces(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos) {
            break;
        }
        found.push_back(text.substr(at, end + close.size() - at));
    }
    return found;
}

bool has_warning_naming(const std::vector<std::string>& warnings, const std::string& id) {
    for (const std::string& warning : warnings) {
        if (warning.find(" names " + id + ",") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// A reaction's and a rule's annotations hold a speciesReference and a ci in another namespace, once
// as the default namespace of the annotation's content (SBML the file's default), once as the file's
// default (SBML under a prefix), and in no namespace below xmlns="": a rename or a delete of the
// species they name leaves them as they are, no warning names it for them, and what is read back is
// the model edited.
TEST(SbmlNamespaces, ContentInAnotherNamespaceIsKeptAsItIs) {
    struct Edit {
        const char* label;
        std::function<bool(FBA_model&)> apply;
        const char* product; // of R1 read back, empty for none
    };
    const std::vector<Edit> edits = {
        {"rename", [](FBA_model& model) { return model.set_species("B", "B2", model.species.at("B")); },
         "B2"},
        {"delete", [](FBA_model& model) { return model.remove_species({"B"}, true) == 1; }, ""},
    };
    std::string checks;
    for (const char* file : {"foreign_annotation.xml", "foreign_default.xml"}) {
        const std::string original = namespaces_case(file);
        const std::string text = read_text(original);
        const auto foreign_of = [](const std::string& text) {
            std::vector<std::string> foreign = pieces(text, "<data", "</data>");
            for (const std::string& piece : pieces(text, "<none", "</none>")) {
                foreign.push_back(piece);
            }
            return foreign;
        };
        const std::vector<std::string> foreign = foreign_of(text);
        ASSERT_GE(foreign.size(), 2u) << file;
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(file) + ", " + edit.label);
            FBA_model model;
            ASSERT_EQ(load_model(model, original), load_ok);
            ASSERT_TRUE(edit.apply(model));
            const std::string saved = save_temp(std::string(edit.label) + "_" + file);
            const save_cases::Save save = save_model(model, saved);
            ASSERT_EQ(save.result, save_ok);
            EXPECT_EQ(foreign_of(read_text(saved)), foreign);
            EXPECT_FALSE(has_warning_naming(save.warnings, "B"));

            FBA_model back;
            ASSERT_EQ(load_model(back, saved), load_ok);
            EXPECT_EQ(back.species.count("B"), 0u);
            EXPECT_EQ(back.species.count("B2"), std::string(edit.product).empty() ? 0u : 1u);
            std::map<std::string, double> products;
            if (*edit.product != '\0') {
                products[edit.product] = 1.0;
            }
            EXPECT_EQ(back.reactions.at("R1").products, products);
            checks += "'" + std::string(file) + " " + edit.label + "' '" + original + "' '" + saved + "'\n";
        }
    }
    const Check_run check = run_edited_cases(checks);
    if (check.status != interop_skipped) {
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

namespace {

// A model whose rule names A in its math and holds in its annotation a chain of depth elements under
// a prefix bound to another namespace, and whose reaction's kinetic law nests depth sums naming A in
// MathML under the prefix "m".
std::string deep_prefixed_model(int depth) {
    std::string chain;
    std::string law;
    for (int i = 0; i < depth; ++i) {
        chain += "<x:d>";
        law += "<m:apply><m:plus/><m:ci> A </m:ci>";
    }
    law += "<m:ci> A </m:ci>";
    for (int i = 0; i < depth; ++i) {
        chain += "</x:d>";
        law += "</m:apply>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" xmlns:x=\"http://example.org/x\" "
           "xmlns:m=\"http://www.w3.org/1998/Math/MathML\" level=\"2\" version=\"4\">\n"
           "<model id=\"deep\">\n"
           "<listOfCompartments><compartment id=\"c\" name=\"C\" size=\"1\"/></listOfCompartments>\n"
           "<listOfSpecies><species id=\"A\" name=\"A\" compartment=\"c\"/>"
           "<species id=\"B\" name=\"B\" compartment=\"c\"/></listOfSpecies>\n"
           "<listOfRules><assignmentRule variable=\"B\"><m:math><m:ci> A </m:ci></m:math><annotation>" +
           chain +
           "</annotation></assignmentRule></listOfRules>\n"
           "<listOfReactions><reaction id=\"R1\" name=\"R1\" reversible=\"false\">"
           "<listOfReactants><speciesReference species=\"A\"/></listOfReactants>"
           "<listOfProducts><speciesReference species=\"B\"/></listOfProducts><kineticLaw><m:math>" +
           law + "</m:math></kineticLaw></reaction></listOfReactions>\n</model>\n</sbml>\n";
}

} // namespace

// Loads such a model, renames A (the rule's and the law's math follow it) and saves: the steps taken
// up the tree to find namespaces are the same at either depth, fewer than the depth (a look up to the
// root for each element takes about the square of the depth), and the math follows at every depth.
TEST(SbmlNamespaces, DeepPrefixedContentCostsNoStepsUpTheTree) {
    std::vector<std::size_t> steps;
    for (const int depth : {2000, 4000}) {
        SCOPED_TRACE(depth);
        const std::string original = save_temp("deep_" + std::to_string(depth) + ".xml");
        write_text(original, deep_prefixed_model(depth));
        const std::string saved = save_temp("deep_saved_" + std::to_string(depth) + ".xml");
        const std::size_t before = namespace_steps_up();
        FBA_model model;
        ASSERT_EQ(load_model(model, original), load_ok);
        ASSERT_TRUE(model.set_species("A", "A2", model.species.at("A")));
        ASSERT_EQ(save_model(model, saved).result, save_ok);
        steps.push_back(namespace_steps_up() - before);
        EXPECT_LT(steps.back(), static_cast<std::size_t>(depth));

        const std::string text = read_text(saved);
        EXPECT_EQ(pieces(text, "<m:ci>", "</m:ci>").size(), static_cast<std::size_t>(depth) + 2);
        EXPECT_EQ(text.find("<m:ci> A </m:ci>"), std::string::npos);
        std::remove(original.c_str());
        std::remove(saved.c_str());
    }
    EXPECT_EQ(steps[0], steps[1]);
}

// Notes and annotations hold prose and other tools' data, even when written in SBML's or MathML's
// namespace: a rename or a delete of the species they name, in a rule, a reaction or its kinetic
// law, leaves them as they are, and no warning names it for them.
TEST(SbmlNamespaces, NotesAndAnnotationsNameNoRecord) {
    const std::string annotation =
        "<annotation><m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:ci> B </m:ci></m:math>"
        "<listOfModifiers><modifierSpeciesReference species=\"B\"/></listOfModifiers></annotation>";
    const std::string notes =
        "<notes><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci>B</ci></math></notes>";
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\">\n"
        "<model id=\"kept\">\n"
        "<listOfCompartments><compartment id=\"c\" size=\"1\"/></listOfCompartments>\n"
        "<listOfSpecies><species id=\"A\" compartment=\"c\"/><species id=\"B\" compartment=\"c\"/>"
        "<species id=\"C\" compartment=\"c\"/></listOfSpecies>\n"
        "<listOfRules><assignmentRule variable=\"C\">" +
        notes + annotation +
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci> A "
        "</ci></math></assignmentRule></listOfRules>\n"
        "<listOfReactions><reaction id=\"R1\" reversible=\"false\">" +
        notes + annotation +
        "<listOfReactants><speciesReference species=\"A\"/></listOfReactants>"
        "<listOfProducts><speciesReference species=\"C\"/></listOfProducts><kineticLaw>" +
        annotation +
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci> A </ci></math></kineticLaw></reaction>"
        "</listOfReactions>\n"
        "</model>\n</sbml>\n";
    const std::string original = save_temp("notes_and_annotations.xml");
    write_text(original, text);
    const std::vector<std::pair<const char*, std::function<bool(FBA_model&)>>> edits = {
        {"rename", [](FBA_model& model) { return model.set_species("B", "B2", model.species.at("B")); }},
        {"delete", [](FBA_model& model) { return model.remove_species({"B"}, true) == 1; }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.first);
        FBA_model model;
        ASSERT_EQ(load_model(model, original), load_ok);
        ASSERT_TRUE(edit.second(model));
        const std::string saved = save_temp(std::string("notes_and_annotations_") + edit.first + ".xml");
        const save_cases::Save save = save_model(model, saved);
        ASSERT_EQ(save.result, save_ok);
        EXPECT_EQ(read_text(saved),
                  text.substr(0, text.find("<species id=\"B\"")) +
                      (std::string(edit.first) == "rename" ? "<species id=\"B2\" compartment=\"c\" />" : "") +
                      text.substr(text.find("<species id=\"C\"")));
        EXPECT_FALSE(has_warning_naming(save.warnings, "B"));
        EXPECT_FALSE(model.is_named_by_file("B"));
        std::remove(saved.c_str());
    }
    std::remove(original.c_str());
}

// Math a file wrote without the MathML namespace under SBML's own, which libSBML reads as math: a
// rename follows into it, and a delete leaves it naming the id, with a warning.
TEST(SbmlNamespaces, MathWithoutItsNamespaceUnderSbmlsIsFollowed) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\">\n"
        "<model id=\"m\">\n"
        "<listOfCompartments><compartment id=\"c\" size=\"1\"/></listOfCompartments>\n"
        "<listOfSpecies><species id=\"A\" compartment=\"c\"/><species id=\"B\" "
        "compartment=\"c\"/></listOfSpecies>\n"
        "<listOfRules><assignmentRule variable=\"B\"><math><ci> A "
        "</ci></math></assignmentRule></listOfRules>\n"
        "<listOfReactions><reaction id=\"R1\" reversible=\"false\">"
        "<listOfReactants><speciesReference species=\"B\"/></listOfReactants>"
        "<kineticLaw><math><ci> A </ci></math></kineticLaw></reaction></listOfReactions>\n"
        "</model>\n</sbml>\n";
    const std::string original = save_temp("math_without_namespace.xml");
    write_text(original, text);

    FBA_model renamed;
    ASSERT_EQ(load_model(renamed, original), load_ok);
    ASSERT_TRUE(renamed.set_species("A", "A2", renamed.species.at("A")));
    const std::string saved = save_temp("math_without_namespace_renamed.xml");
    ASSERT_EQ(save_model(renamed, saved).result, save_ok);
    EXPECT_EQ(pieces(read_text(saved), "<ci>", "</ci>"), std::vector<std::string>(2, "<ci> A2 </ci>"));
    EXPECT_FALSE(renamed.is_named_by_file("A"));

    FBA_model deleted;
    ASSERT_EQ(load_model(deleted, original), load_ok);
    ASSERT_EQ(deleted.remove_species({"A"}, true), 1);
    const save_cases::Save save = save_model(deleted, saved);
    ASSERT_EQ(save.result, save_ok);
    EXPECT_TRUE(has_warning_naming(save.warnings, "A"));
    EXPECT_TRUE(deleted.is_named_by_file("A"));
    std::remove(saved.c_str());
    std::remove(original.c_str());
}
