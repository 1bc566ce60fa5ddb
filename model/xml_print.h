#pragma once

#include "model/xml_outline.h"

#include <pugixml.hpp>

#include <string>

// pugixml's print of a whole document, with where its elements lie in the print.

// Elements of a copy that stand for elements of another tree and print as those do: a bare element
// in the copy costs less than a copy of the whole.
class Stand_ins {
  public:
    enum Result {
        none,    // node stands for no element: it prints as itself
        printed, // what node.print would write at depth (the indentation, the element, a line end)
                 // for the element it stands for was appended
        failed,  // that element cannot be printed piece by piece
    };
    virtual ~Stand_ins() = default;
    virtual Result print(const pugi::xml_node& node, unsigned depth, std::string& text) = 0;
};

// Appends to text what document.save writes with a tab for indentation (format_indent,
// format_no_declaration, UTF-8), and gives root the outline of it down to depth, as outline_xml
// would read it back: laid out piece by piece, the print is never read again. Elements at depth
// print as stand_ins says, when given.
// False, text as it was, where the strict reader might not take the print back or pugixml would
// not indent it (more than one root or text beside it, a processing instruction, nesting too deep),
// or a stand-in failed: then the caller prints the document whole and reads the print.
// REQUIRES: the document's names, values and texts are what XML allows (make_tree_xml), and so is
// what the stand-ins print, which holds no instruction nor nests too deep.
bool print_with_outline(const pugi::xml_document& document, unsigned depth, std::string& text,
                        Outline_element& root, Stand_ins* stand_ins = nullptr);

// Whether the outline of an element matches node: the same element children by name, each with as
// many element children.
bool outline_matches(const Outline_element& outline, const pugi::xml_node& node);
