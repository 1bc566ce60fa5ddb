/*
 * Writes small hand-built SBML files to the test temp folder, loads each one, saves it, and loads
 * the saved file again. The rows check that bounds, species formulas, gene associations and a
 * Level 3 root all survive this round trip. Each row carries the text the saved file must contain,
 * a check run on both loaded models, and the exact warning text the first load must print before
 * its banner. The second load must print no warning at all.
 */
#include "model/fba_model.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <limits>
#include <string>

namespace {

// The process id in the name keeps test runs that happen at the same time from overwriting each
// other's files; every row reuses the same two names within one run.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "qm_round_trip_" + std::to_string(getpid()) + "_" + name;
}

// A model around one reaction R (and species A and B); level is the root's attribute.
std::string sbml(const std::string& species, const std::string& reaction_inside,
                 const std::string& level = "2") {
    // Only the level attribute varies; the namespace stays the Level 2 one, so the Level 3 row
    // differs from the others just in that attribute.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sbml xmlns=\"http://www.sbml.org/sbml/level2\" "
           "level=\"" +
           level + "\" version=\"1\"><model id=\"m\"><listOfSpecies>" + species +
           "</listOfSpecies><listOfReactions><reaction id=\"R\" name=\"R\" reversible=\"false\">" +
           reaction_inside + "</reaction></listOfReactions></model></sbml>\n";
}

// Any extra parameters in more are placed after the two bound parameters, inside the same list.
std::string bounds(const std::string& lower, const std::string& upper, const std::string& more = "") {
    return "<kineticLaw><listOfParameters><parameter id=\"LOWER_BOUND\" value=\"" + lower +
           "\"/><parameter id=\"UPPER_BOUND\" value=\"" + upper + "\"/>" + more +
           "</listOfParameters></kineticLaw>";
}

struct Row {
    const char* name;
    std::string input;
    std::vector<std::string> saved_holds; // pieces of the saved text
    std::function<void(const FBA_model&)> check;
    std::string warning; // the one warning line of the first load, or empty for none
};

// The largest finite double; the large-bounds row expects the text -1.7976931348623157e308 to load
// as exactly its negative.
const double largest = std::numeric_limits<double>::max();

} // namespace

// Every row is loaded, saved and loaded again; the check holds for both loads.
TEST(SbmlRoundTrip, Table) {
    const std::vector<Row> rows{
        {"closed reaction",
         sbml("<species id=\"A\" name=\"A\"/>", bounds("0", "0")),
         // Unchanged, the reaction is written as read: nothing added.
         {"<kineticLaw><listOfParameters><parameter id=\"LOWER_BOUND\" value=\"0\"/><parameter "
          "id=\"UPPER_BOUND\" value=\"0\"/></listOfParameters></kineticLaw>"},
         [](const FBA_model& m) {
             EXPECT_EQ(m.reactions.at("R").lower_bound, 0.0);
             EXPECT_EQ(m.reactions.at("R").upper_bound, 0.0);
         },
         ""},
        {"species without formula",
         sbml("<species id=\"A\" name=\"ATP\"/><species id=\"B\" name=\"glucose_C6H12O6\"/>", ""),
         // Unchanged, each is written as the file spelled it.
         {"<species id=\"A\" name=\"ATP\"/>", "<species id=\"B\" name=\"glucose_C6H12O6\"/>"},
         [](const FBA_model& m) {
             EXPECT_EQ(m.species.at("A").name, "ATP");
             EXPECT_EQ(m.species.at("A").formula, "");
             // The test expects the name glucose_C6H12O6 to yield the formula C6H12O6, while ATP,
             // which has no underscore, yields an empty formula.
             EXPECT_EQ(m.species.at("B").formula, "C6H12O6");
         },
         ""},
        {"large and short bounds",
         sbml("", bounds("-1.7976931348623157e308", "8.39",
                         "<parameter id=\"OBJECTIVE_COEFFICIENT\" value=\"0.005\"/>")),
         {"value=\"-1.7976931348623157e308\"", "value=\"8.39\"", "value=\"0.005\""},
         [](const FBA_model& m) {
             EXPECT_EQ(m.reactions.at("R").lower_bound, -largest);
             EXPECT_EQ(m.reactions.at("R").upper_bound, 8.39);
             EXPECT_EQ(m.reactions.at("R").objective_coefficient, 0.005);
         },
         ""},
        {"blank before the colon of the gene key",
         sbml("", "<notes><html:p xmlns:html=\"http://www.w3.org/1999/xhtml\">GENE_ASSOCIATION : ( b0001 and "
                  "b0002 )</html:p></notes>"),
         {"GENE_ASSOCIATION : ( b0001 and b0002 )</html:p>"},
         [](const FBA_model& m) {
             EXPECT_EQ(m.reactions.at("R").genes, (std::set<std::string>{"b0001", "b0002"}));
         },
         ""},
        {"colon in gene ids",
         sbml("", "<notes>GENE ASSOCIATION\t: HGNC:8888 or HGNC:9999</notes>"),
         {"<notes>GENE ASSOCIATION\t: HGNC:8888 or HGNC:9999</notes>"},
         [](const FBA_model& m) {
             // The ids keep their own colons, so only the colon after the key may separate the key
             // from the gene list.
             EXPECT_EQ(m.reactions.at("R").genes, (std::set<std::string>{"HGNC:8888", "HGNC:9999"}));
         },
         ""},
        {"Level 3 file",
         sbml("<species id=\"A\" name=\"A\"/>", "", "3"),
         {"level=\"2\""},
         [](const FBA_model& m) { EXPECT_EQ(m.reactions.count("R"), 1u); },
         "\n Warning! In FBA_model::load the file is SBML level 3, not 2: flux bounds, the objective and "
         "gene "
         "products of Level 3 packages are not read!\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string input = temp_path("input.xml");
        const std::string saved = temp_path("saved.xml");
        write_text(input, row.input);
        FBA_model first;
        const Console_result loaded = load_captured(first, input);
        ASSERT_EQ(loaded.result, 0) << loaded.output;
        // The warning is whatever the load prints before its banner line of a newline, a blank and
        // slashes; with no banner, find returns npos and substr takes the whole output.
        const std::size_t box = loaded.output.find("\n /////");
        EXPECT_EQ(loaded.output.substr(0, box), row.warning);
        row.check(first);
        ASSERT_EQ(save_captured(first, saved).result, 0);
        const std::string text = read_text(saved);
        for (const std::string& piece : row.saved_holds) {
            EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
        }
        FBA_model again;
        const Console_result reloaded = load_captured(again, saved);
        ASSERT_EQ(reloaded.result, 0);
        // The saved file is written at Level 2, so reloading it must not repeat the Level 3
        // warning or raise any other.
        EXPECT_EQ(reloaded.output.find("Warning"), std::string::npos) << reloaded.output;
        row.check(again);
    }
}
