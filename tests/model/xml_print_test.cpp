#include "model/xml_outline.h"
#include "model/xml_print.h"
#include "model/xml_tree.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

// A print laid out piece by piece is pugixml's print of the whole document, and its outline what
// the strict reader finds in it.

namespace {

const char* const declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

pugi::xml_document parsed(const std::string& text) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text.c_str(), parse_options)) << text;
    return document;
}

std::string whole_print(const pugi::xml_document& document) {
    std::string text = declaration;
    String_writer writer(text);
    document.save(writer, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text;
}

// The outline as names and spans, one element a line, children indented.
std::string described(const Outline_element& element, int depth = 0) {
    std::string out = std::string(static_cast<std::size_t>(depth), ' ') + std::string(element.name) + " " +
                      std::to_string(element.span.start) + " " + std::to_string(element.span.open_end) + " " +
                      std::to_string(element.span.close_start) + " " + std::to_string(element.span.end) +
                      "\n";
    for (const Outline_element& child : element.children) {
        out += described(child, depth + 1);
    }
    return out;
}

// Prints the element of another document that each bare element "stand" at depth 1 stands for, in
// order.
class Other_elements : public Stand_ins {
  public:
    explicit Other_elements(std::vector<pugi::xml_node> others) : others_(std::move(others)) {}
    Result print(const pugi::xml_node& node, unsigned depth, std::string& text) override {
        if (std::string(node.name()) != "stand") {
            return none;
        }
        if (next_ == others_.size()) {
            return failed;
        }
        String_writer writer(text);
        others_[next_++].print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
        return printed;
    }

  private:
    std::vector<pugi::xml_node> others_;
    std::size_t next_ = 0;
};

} // namespace

TEST(XmlPrint, LaysOutAsPugixmlAndOutlinesAsTheStrictReader) {
    const std::vector<std::string> documents = {
        "<sbml level='2'><model id='m'><listOfSpecies><species id='A'/><species id='B'><notes>x</notes>"
        "</species></listOfSpecies><listOfReactions/></model></sbml>",
        // Text beside elements at every depth the print lays out itself: no line end or
        // indentation follows a text.
        "<sbml>lead<model>in model<listOfSpecies>first<species id='A'/>between<species id='B'/>last"
        "</listOfSpecies><empty></empty></model>tail</sbml>",
        // Comments around the root and among the lists, CDATA, an element holding only text.
        "<!-- before --><sbml><!-- c --><model><listOfX><![CDATA[a]]><x/></listOfX><only>text</only>"
        "</model></sbml><!-- after -->",
        // Values and texts pugixml escapes, names past ASCII, nesting past the outline's depth.
        "<sbml a='&quot;&amp;&lt;&gt;&#9;&#10;' b=\"it's\"><m\xC3\xA9><l><r x='1'><d><e>&amp; &lt; "
        "&gt;</e></d>"
        "</r><r/></l></m\xC3\xA9></sbml>",
    };
    for (const std::string& text : documents) {
        SCOPED_TRACE(text);
        const pugi::xml_document document = parsed(text);
        std::string printed = declaration;
        Outline_element root;
        ASSERT_TRUE(print_with_outline(document, 3, printed, root));
        EXPECT_EQ(printed, whole_print(document));
        Outline_element read;
        ASSERT_TRUE(outline_xml(printed, 3, read)) << printed;
        EXPECT_EQ(described(root), described(read)) << printed;
    }
}

// What the strict reader might not take back as printed, or what pugixml would print without
// indentation, is left to the caller to print whole.
TEST(XmlPrint, LeavesAlonePrintsItCannotLayOut) {
    std::string deep = "<sbml><model>";
    for (int i = 0; i < 300; ++i) {
        deep += "<d>";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</d>";
    }
    deep += "</model></sbml>";
    for (const std::string& text :
         {std::string("<sbml><model><?qm probe?></model></sbml>"), std::string("<sbml/><second/>"), deep}) {
        const pugi::xml_document document = parsed(text);
        std::string printed = "kept";
        Outline_element root;
        EXPECT_FALSE(print_with_outline(document, 3, printed, root)) << text;
        EXPECT_EQ(printed, "kept");
    }
}

// Bare elements print as the elements they stand for; a stand-in that cannot print fails the whole
// print and leaves the text as it was.
TEST(XmlPrint, StandInsPrintInPlaceOfTheirElements) {
    const pugi::xml_document whole = parsed(
        "<sbml><list><item id='1'><notes>one</notes></item>text<item id='2' a='&quot;'/></list></sbml>");
    const pugi::xml_document bare = parsed("<sbml><list><stand/>text<stand/></list></sbml>");
    const pugi::xml_node list = whole.child("sbml").child("list");
    Other_elements others({list.first_child(), list.last_child()});
    std::string printed = declaration;
    Outline_element root;
    ASSERT_TRUE(print_with_outline(bare, 2, printed, root, &others));
    EXPECT_EQ(printed, whole_print(whole));
    Outline_element read;
    ASSERT_TRUE(outline_xml(printed, 2, read));
    EXPECT_EQ(described(root), described(read));

    Other_elements too_few({list.first_child()});
    std::string kept = "kept";
    EXPECT_FALSE(print_with_outline(bare, 2, kept, root, &too_few));
    EXPECT_EQ(kept, "kept");
}
