#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>

// Helpers over pugixml's trees that know nothing of SBML.

// How the reader parses a file and the writer an element it rewrites: comments and processing
// instructions are kept.
const unsigned parse_options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// Appends what pugixml writes to text.
class String_writer : public pugi::xml_writer {
  public:
    explicit String_writer(std::string& text) : text_(text) {}
    void write(const void* data, size_t size) override { text_.append(static_cast<const char*>(data), size); }

  private:
    std::string& text_;
};

// The node after node in document order below top (top's own siblings are not reached); null after
// the last. depth, when given, goes up by one on the way down and down by one on the way up.
pugi::xml_node next_in_tree(const pugi::xml_node& node, const pugi::xml_node& top,
                            std::size_t* depth = nullptr);

// The first element child of parent, or null.
pugi::xml_node first_element(const pugi::xml_node& parent);
// The index of node among the element children of its parent.
std::size_t element_index(const pugi::xml_node& node);
// The number of element children of parent.
std::size_t element_count(const pugi::xml_node& parent);

// The prefix of a qualified name, empty without one.
std::string prefix_of(const char* name);
// The name less its prefix.
const char* local_name(const char* name);

// Indentation grows with the square of the depth: content nested deeper than this is printed raw.
const std::size_t deepest_indent = 256;

// Whether node or a node under it is a processing instruction.
bool has_instruction(const pugi::xml_node& node);

// Whether elements under node, printed at depth, would be indented past measure (indentation grows
// with the square of the depth): such content is printed without indentation.
bool too_deep(const pugi::xml_node& node, std::size_t depth);

// node as a save lays it out at depth, with indent for each level and newline at the end of each
// line (without indentation where deep nesting would make it grow past measure), less the
// indentation before it and the line end after it.
std::string print_element(const pugi::xml_node& node, unsigned depth, const std::string& indent,
                          const std::string& newline);

// Makes every name, value and text under top (top included) what XML 1.0 allows in UTF-8, drops a
// repeated attribute and keeps comments and processing instructions from closing early; true when
// anything changed.
bool make_tree_xml(pugi::xml_node top);
// The same for node alone, not the nodes under it.
bool make_node_xml(pugi::xml_node node);
// Whether make_node_xml would leave node as it is; it may say no where it would: a look that changes
// nothing spares most elements a copy and its repair.
bool node_is_xml(const pugi::xml_node& node);

// Whether node is a text blank once its character references are read, which drop_blank_texts drops.
bool is_blank_text(const pugi::xml_node& node);
// Removes the texts that are blank once their character references are read ("&#32;", or a text
// that "&#0;" cuts short): a save would write them as blanks, which the next load drops.
void drop_blank_texts(pugi::xml_node top);
