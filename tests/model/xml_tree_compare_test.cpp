/*
 * Tests the XML comparison helpers that the save tests rely on: compare_files with joined,
 * record_changes and record_order. Each case writes an expected text and a saved text to temporary
 * files through Files, runs a helper on the two paths, and checks the result. The first two tests
 * are tables of rows, and SCOPED_TRACE labels any failure with the row's name. Most texts are
 * built by model, so each row differs from its reference in only the one place that row is about.
 */
#include "tests/model/file_helpers.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// The tree comparison that the save tests trust: it sees every difference but layout.

namespace {

// Builds a path in the gtest temporary directory. The process id keeps two runs of this binary
// from writing to the same files at once.
std::string temp_path(const std::string& name) {
    return testing::TempDir() + "qm_tree_compare_" + std::to_string(getpid()) + "_" + name;
}

// Writes both files when constructed and deletes them when destroyed, so each loop iteration
// starts with new files. The member initialisers run before the constructor body, so a and b
// already hold paths when write_text is called. A failed remove is ignored.
struct Files {
    std::string a = temp_path("a.xml");
    std::string b = temp_path("b.xml");
    Files(const std::string& first, const std::string& second) {
        write_text(a, first);
        write_text(b, second);
    }
    ~Files() {
        std::remove(a.c_str());
        std::remove(b.c_str());
    }
};

// Shared by model and by the "declaration" row, which cuts exactly declaration.size() characters
// off the front of the reference text.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A model with species A and B in compartment c around the given parts.
std::string model(const std::string& species, const std::string& more = "", const std::string& before = "") {
    // The before text goes between the declaration and the root element, so comments or processing
    // instructions placed there are siblings of the root. The species text is placed inside
    // listOfSpecies, and the more text comes after that list, inside model.
    return declaration + before +
           "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" level=\"2\" version=\"4\">\n"
           "  <model id=\"m\">\n"
           "    <listOfCompartments><compartment id=\"c\"/></listOfCompartments>\n"
           "    <listOfSpecies>\n" +
           species + "    </listOfSpecies>\n" + more + "  </model>\n</sbml>\n";
}

// Each species line ends in a newline, so model can append the closing list tag directly after it.
const std::string a_and_b = "      <species id=\"A\" name=\"a\" compartment=\"c\"/>\n"
                            "      <species id=\"B\" name=\"b\" compartment=\"c\"/>\n";

} // namespace

TEST(XmlTreeCompare, SeesEveryDifferenceButLayout) {
    // The reported field is matched as a substring of the joined differences, so a row gives only
    // the part of the message that identifies the case.
    struct Row {
        const char* name;
        std::string saved;
        std::string reported; // a piece of the differences, or empty for none
    };
    // The reference text has a comment before the root and a text node inside the reaction notes,
    // so rows can change each kind of node.
    const std::string original = model(
        a_and_b,
        "    <listOfReactions><reaction id=\"R\"><notes><html:p xmlns:html=\"http://www.w3.org/1999/xhtml\">"
        "GENE_ASSOCIATION: b1</html:p></notes></reaction></listOfReactions>\n",
        "<!-- made by hand -->\n");
    // This is the same reactions list as in original. Rows reuse it so that their only change from
    // the reference is the field under test.
    const std::string reactions_as_read =
        "    <listOfReactions><reaction id=\"R\"><notes><html:p xmlns:html=\"http://www.w3.org/1999/xhtml\">"
        "GENE_ASSOCIATION: b1</html:p></notes></reaction></listOfReactions>\n";
    // A row that expects nothing (quote style, removed whitespace, a character reference) must
    // compare equal. Other rows show that attribute order, leading blanks in text, CDATA versus
    // plain text, namespace declarations, processing instructions and the declaration's encoding
    // are all reported.
    const std::vector<Row> rows{
        {"layout and quoting",
         declaration +
             "<!-- made by hand --><sbml xmlns='http://www.sbml.org/sbml/level2/version4' level='2' "
             "version='4'><model id='m'><listOfCompartments><compartment id='c'/></listOfCompartments>"
             "<listOfSpecies><species id='A' name='&#97;' compartment='c'/><species id='B' name='b' "
             "compartment='c'/></listOfSpecies>" +
             reactions_as_read + "</model></sbml>",
         ""},
        {"attribute value",
         model("      <species id=\"A\" name=\"x\" compartment=\"c\"/>\n      <species id=\"B\" name=\"b\" "
               "compartment=\"c\"/>\n",
               reactions_as_read, "<!-- made by hand -->\n"),
         "species[@id='A']: attribute name is \"a\", saved \"x\""},
        {"attribute order",
         model("      <species id=\"A\" compartment=\"c\" name=\"a\"/>\n      <species id=\"B\" name=\"b\" "
               "compartment=\"c\"/>\n",
               reactions_as_read, "<!-- made by hand -->\n"),
         "species[@id='A']: attribute 2 is name, saved compartment"},
        {"attribute dropped",
         model(
             "      <species id=\"A\" name=\"a\"/>\n      <species id=\"B\" name=\"b\" compartment=\"c\"/>\n",
             reactions_as_read, "<!-- made by hand -->\n"),
         "attribute compartment=\"c\" is not saved"},
        {"element order",
         model("      <species id=\"B\" name=\"b\" compartment=\"c\"/>\n      <species id=\"A\" name=\"a\" "
               "compartment=\"c\"/>\n",
               reactions_as_read, "<!-- made by hand -->\n"),
         "moved"},
        {"element missing",
         model("      <species id=\"A\" name=\"a\" compartment=\"c\"/>\n", reactions_as_read,
               "<!-- made by hand -->\n"),
         "listOfSpecies[1]/species[@id='B']: missing in the saved file"},
        {"comment before the root", model(a_and_b, reactions_as_read),
         "/comment()[1]: missing in the saved file \" made by hand \""},
        {"comment in a list",
         model("      <species id=\"A\" name=\"a\" compartment=\"c\"/>\n<!-- b -->\n      <species id=\"B\" "
               "name=\"b\" compartment=\"c\"/>\n",
               reactions_as_read, "<!-- made by hand -->\n"),
         "listOfSpecies[1]/comment()[1]: saved but not in the file"},
        {"text",
         model(a_and_b,
               "    <listOfReactions><reaction id=\"R\"><notes><html:p "
               "xmlns:html=\"http://www.w3.org/1999/xhtml\">GENE_ASSOCIATION: b2</html:p></notes></reaction>"
               "</listOfReactions>\n",
               "<!-- made by hand -->\n"),
         "text()[1]: is \"GENE_ASSOCIATION: b1\", saved \"GENE_ASSOCIATION: b2\""},
        {"blanks around a text",
         model(a_and_b,
               "    <listOfReactions><reaction id=\"R\"><notes><html:p "
               "xmlns:html=\"http://www.w3.org/1999/xhtml\"> GENE_ASSOCIATION: b1</html:p></notes></reaction>"
               "</listOfReactions>\n",
               "<!-- made by hand -->\n"),
         "text()[1]: is"},
        {"text as CDATA",
         model(a_and_b,
               "    <listOfReactions><reaction id=\"R\"><notes><html:p "
               "xmlns:html=\"http://www.w3.org/1999/xhtml\"><![CDATA[GENE_ASSOCIATION: b1]]></html:p></notes>"
               "</reaction></listOfReactions>\n",
               "<!-- made by hand -->\n"),
         "cdata()[1]: saved but not in the file"},
        {"namespace of an element",
         model(a_and_b,
               "    <listOfReactions><reaction id=\"R\"><notes><html:p "
               "xmlns:html=\"http://www.w3.org/1999/html\">GENE_ASSOCIATION: b1</html:p></notes></reaction>"
               "</listOfReactions>\n",
               "<!-- made by hand -->\n"),
         "element {http://www.w3.org/1999/xhtml}p, saved {http://www.w3.org/1999/html}p"},
        {"prefix declared elsewhere",
         model(a_and_b,
               "    <listOfReactions><reaction id=\"R\"><notes><p xmlns=\"http://www.w3.org/1999/xhtml\">"
               "GENE_ASSOCIATION: b1</p></notes></reaction></listOfReactions>\n",
               "<!-- made by hand -->\n"),
         "attribute 1 is {http://www.w3.org/2000/xmlns/}html, saved {http://www.w3.org/2000/xmlns/}"},
        {"processing instruction",
         model(a_and_b, reactions_as_read, "<!-- made by hand -->\n<?tool keep?>\n"),
         "processing-instruction(tool)"},
        {"declaration", "<?xml version=\"1.0\"?>\n" + original.substr(declaration.size()),
         "declaration()[1]: attribute encoding"},
        {"empty list left out", original, ""},
    };
    // This is the reference text with an empty listOfEvents added. It is used only for the "empty
    // list left out" row and for the strict check after the loop.
    const std::string with_empty_list =
        model(a_and_b, reactions_as_read + "    <listOfEvents/>\n", "<!-- made by hand -->\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The choice is made by matching the row name exactly, so renaming that row would silently
        // compare original with itself.
        const std::string& first =
            std::string(row.name) == "empty list left out" ? with_empty_list : original;
        Files files(first, row.saved);
        const std::vector<std::string> found = xml_compare::compare_files(files.a, files.b);
        // Comparing the joined text with "" prints every unexpected difference in the failure
        // message.
        if (row.reported.empty()) {
            EXPECT_EQ(xml_compare::joined(found), "");
        } else {
            EXPECT_NE(xml_compare::joined(found).find(row.reported), std::string::npos)
                << xml_compare::joined(found);
        }
    }
    // This is the same pair as the "empty list left out" row. With empty_lists_may_go set to
    // false, the dropped listOfEvents must now be reported, while with default options it was not.
    Files files(with_empty_list, original);
    xml_compare::Options strict;
    strict.empty_lists_may_go = false;
    EXPECT_NE(xml_compare::joined(xml_compare::compare_files(files.a, files.b, strict)).find("listOfEvents"),
              std::string::npos);
}

// record_changes sorts record-level differences into added, removed and changed sets of names such
// as "species B". Anything it cannot attribute to a record, such as a reorder, a new comment or a
// change to a model attribute, must land in other.
TEST(XmlTreeCompare, RecordChangesNameTheRecordsAndTheRest) {
    const std::string more =
        "    <listOfRules>\n"
        "      <assignmentRule variable=\"A\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
        "<cn> 1 </cn></math></assignmentRule>\n"
        "    </listOfRules>\n";
    const std::string original =
        model(a_and_b + "      <species id=\"C\" name=\"c\" compartment=\"c\"/>\n", more);
    std::string other_model_id = original;
    // The length 6 is the length of id="m". find returns the first match, which is the model's id,
    // because no earlier line in the text contains id="m".
    other_model_id.replace(other_model_id.find("id=\"m\""), 6, "id=\"n\"");
    struct Row {
        const char* name;
        std::string saved;
        std::set<std::string> added;
        std::set<std::string> removed;
        std::set<std::string> changed;
        // The other flag only says whether changes.other must be non-empty; its text is not
        // checked.
        bool other;
    };
    // In "rule gone with its list", the whole listOfRules is missing, yet the removal is still
    // named as the rule keyed by its variable, "assignmentRule A".
    const std::vector<Row> rows{
        {"same", original, {}, {}, {}, false},
        {"one of each",
         model("      <species id=\"A\" name=\"a\" compartment=\"c\"/>\n      <species id=\"B\" name=\"b2\" "
               "compartment=\"c\"/>\n      <species id=\"D\" name=\"d\" compartment=\"c\"/>\n",
               more),
         {"species D"},
         {"species C"},
         {"species B"},
         false},
        {"rule gone with its list",
         model(a_and_b + "      <species id=\"C\" name=\"c\" compartment=\"c\"/>\n"),
         {},
         {"assignmentRule A"},
         {},
         false},
        {"records in another order",
         model("      <species id=\"B\" name=\"b\" compartment=\"c\"/>\n      <species id=\"A\" name=\"a\" "
               "compartment=\"c\"/>\n      <species id=\"C\" name=\"c\" compartment=\"c\"/>\n",
               more),
         {},
         {},
         {},
         true},
        {"comment between records",
         model("      <species id=\"A\" name=\"a\" compartment=\"c\"/>\n      <!-- x -->\n"
               "      <species id=\"B\" name=\"b\" compartment=\"c\"/>\n"
               "      <species id=\"C\" name=\"c\" compartment=\"c\"/>\n",
               more),
         {},
         {},
         {},
         true},
        {"model attribute", other_model_id, {}, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Files files(original, row.saved);
        const xml_compare::Record_changes changes = xml_compare::record_changes(files.a, files.b);
        // describe() is printed on failure so the whole set of changes is visible, not just the
        // one set that differs.
        EXPECT_EQ(changes.added, row.added) << changes.describe();
        EXPECT_EQ(changes.removed, row.removed) << changes.describe();
        EXPECT_EQ(changes.changed, row.changed) << changes.describe();
        EXPECT_EQ(!changes.other.empty(), row.other) << changes.describe();
    }
}

// The second file is empty, since record_order reads only the first path. The first call shows
// that a repeated key gets a "#2" suffix for its second occurrence, while list order is kept. The
// second call shows that the list name picks which records are listed.
TEST(XmlTreeCompare, RecordOrderAndRepeatedKeys) {
    Files files(model("      <species id=\"B\"/>\n      <species id=\"A\"/>\n      <species id=\"B\"/>\n"),
                "");
    EXPECT_EQ(xml_compare::record_order(files.a, "listOfSpecies"),
              (std::vector<std::string>{"species B", "species A", "species B #2"}));
    EXPECT_EQ(xml_compare::record_order(files.a, "listOfCompartments"),
              (std::vector<std::string>{"compartment c"}));
}
