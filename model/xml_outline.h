#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Where an element lies in a text: its start tag runs from start to open_end (one past its ">"),
// its end tag from close_start to end. An empty-element tag ("<a/>") has open_end, close_start
// and end equal.
struct Xml_span {
    std::size_t start = 0;
    std::size_t open_end = 0;
    std::size_t close_start = 0;
    std::size_t end = 0;

    bool is_empty_tag() const { return open_end == end; }
};

struct Outline_element {
    std::string_view name;
    Xml_span span;
    std::vector<Outline_element> children; // element children, down to the depth asked for
};

// Reads text as a strict XML 1.0 parser would: true when it is well-formed XML in UTF-8 that such
// a parser takes as it stands (one root; names, attributes, references, comments, CDATA sections
// and processing instructions as XML has them; no attribute twice on an element; only characters
// XML allows; no document type declaration). Then root is the root element, with its element
// children down to depth levels below it. A text that passes can be written back as it is.
bool outline_xml(std::string_view text, unsigned depth, Outline_element& root);

// Whether c is XML's white space: blank, tab, line feed or carriage return.
inline bool is_xml_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether text holds only characters XML 1.0 allows, in well-formed UTF-8: no control character
// but tab, line feed and carriage return, and no U+FFFE or U+FFFF.
bool has_only_xml_characters(std::string_view text);
