#include "model/sbml_kept.h"

#include "model/sbml_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <initializer_list>
#include <map>
#include <vector>

pugi::xml_node next_in_tree(const pugi::xml_node& node, const pugi::xml_node& top, std::size_t* depth) {
    if (const pugi::xml_node child = node.first_child()) {
        if (depth != nullptr) {
            ++*depth;
        }
        return child;
    }
    pugi::xml_node at = node;
    while (at != top && !at.next_sibling()) {
        at = at.parent();
        if (depth != nullptr) {
            --*depth;
        }
    }
    return at == top ? pugi::xml_node() : at.next_sibling();
}

namespace {

const char* const sbml_l2v1_namespace = "http://www.sbml.org/sbml/level2";

// Indentation grows with the square of the depth: content nested deeper than this is not kept
// (a save would write it indented too).
const std::size_t deepest_indent = 256;

// Stops at the first node printed deeper than deepest_indent. pugixml's own walk: a walk through
// the node handles costs a tenth of a genome-scale load.
class Depth_walker : public pugi::xml_tree_walker {
  public:
    explicit Depth_walker(std::size_t depth) : depth_(depth) {}
    bool for_each(pugi::xml_node&) override {
        // depth() is 0 for node's children, which are printed at depth_ + 1.
        return depth_ + 1 + static_cast<std::size_t>(depth()) <= deepest_indent;
    }

  private:
    std::size_t depth_;
};

// Whether elements under node, printed at depth, would be indented deeper than deepest_indent.
bool too_deep(const pugi::xml_node& node, std::size_t depth) {
    if (depth > deepest_indent) {
        return true;
    }
    Depth_walker walker(depth);
    return !const_cast<pugi::xml_node&>(node).traverse(walker);
}

// Whether text needs any repair to be what XML 1.0 allows in UTF-8.
bool needs_repair(std::string_view text) {
    std::string copy(text);
    return make_xml_text(copy);
}

// The element that print laid out at record_depth, without the indentation and the line end.
Text_piece printed_piece(std::string printed) {
    Text_piece piece;
    if (printed.empty()) {
        return piece;
    }
    const std::size_t size = printed.size();
    const bool laid_out = size > record_depth + 1 && printed.find_first_not_of('\t') == record_depth &&
                          printed[size - 1] == '\n';
    piece.offset = laid_out ? record_depth : 0;
    piece.size = laid_out ? size - record_depth - 1 : size;
    piece.text = std::make_shared<const std::string>(std::move(printed));
    return piece;
}

// Appends to text.
class String_writer : public pugi::xml_writer {
  public:
    explicit String_writer(std::string& text) : text_(text) {}
    void write(const void* data, size_t size) override { text_.append(static_cast<const char*>(data), size); }

  private:
    std::string& text_;
};

// The node as a save indents it at depth; empty when it is nested too deep.
std::string print(const pugi::xml_node& node, unsigned depth) {
    // Printed into a buffer that stays, so that the text is copied once at its own size.
    static thread_local std::string buffer;
    buffer.clear();
    if (too_deep(node, depth)) {
        return buffer;
    }
    String_writer writer(buffer);
    node.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
    return buffer;
}

// The prefix of a qualified name, empty without one.
std::string prefix_of(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? std::string() : std::string(name, colon);
}

// A copy made from part of an element loses the namespace declarations of the elements around it
// that the writer does not write back: the copy declares the prefixes it uses itself.
void declare_used_prefixes(pugi::xml_node copy, const pugi::xml_node& original) {
    std::set<std::string> used;
    std::set<std::string> declared;
    const auto look = [&](const pugi::xml_node& node) {
        used.insert(prefix_of(node.name()));
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string prefix = prefix_of(attribute.name());
            if (prefix == "xmlns") {
                declared.insert(attribute.name() + 6);
            } else {
                used.insert(prefix);
            }
        }
    };
    look(copy);
    for (pugi::xml_node node = copy.first_child(); node; node = next_in_tree(node, copy)) {
        if (node.type() == pugi::node_element) {
            look(node);
        }
    }
    for (const std::string& prefix : used) {
        if (prefix.empty() || prefix == "xml" || declared.count(prefix) != 0) {
            continue;
        }
        const std::string declaration = "xmlns:" + prefix;
        for (pugi::xml_node node = original; node; node = node.parent()) {
            if (const pugi::xml_attribute found = node.attribute(declaration.c_str())) {
                copy.append_attribute(declaration.c_str()) = found.value();
                break;
            }
        }
    }
}

// The attributes an element of another level keeps: those the reader takes, and metaid.
bool kept_in_notes_only(const char* element, const char* attribute) {
    if (std::strcmp(element, "compartment") == 0) {
        return is_one_of(attribute, {"id", "name", "outside", "metaid"});
    }
    if (std::strcmp(element, "species") == 0) {
        return is_one_of(attribute, {"id", "name", "kegg", "compartment", "boundaryCondition", "metaid"});
    }
    if (std::strcmp(element, "reaction") == 0) {
        return is_one_of(attribute, {"id", "name", "kegg", "reversible", "metaid"});
    }
    return is_one_of(attribute, {"id", "metaid"}); // model
}

void copy_notes_only(pugi::xml_node copy, const pugi::xml_node& element) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (kept_in_notes_only(element.name(), attribute.name())) {
            copy.append_copy(attribute);
        }
    }
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element && is_one_of(child.name(), {"notes", "annotation"})) {
            copy.append_copy(child);
        }
    }
}

// The list whose elements of item_name the records hold: kept without them.
void copy_list(pugi::xml_node into, const pugi::xml_node& list, const char* item_name, Keep_scope scope) {
    pugi::xml_node copy = into.append_child(list.name());
    if (scope == Keep_scope::notes_only) {
        return;
    }
    for (const pugi::xml_attribute& attribute : list.attributes()) {
        copy.append_copy(attribute);
    }
    for (const pugi::xml_node& child : list.children()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), item_name) != 0) {
            copy.append_copy(child);
        }
    }
}

} // namespace

void set_header(pugi::xml_node& root) {
    root.append_attribute("xmlns") = sbml_l2v1_namespace;
    root.append_attribute("level") = "2";
    root.append_attribute("version") = "1";
}

Keep_scope keep_scope_of(const pugi::xml_node& sbml) {
    const pugi::xml_attribute level = sbml.attribute("level");
    return !level || read_number(level.value()) == 2.0 ? Keep_scope::everything : Keep_scope::notes_only;
}

std::shared_ptr<const std::string> keep_root(const pugi::xml_node& sbml, const pugi::xml_node& model,
                                             Keep_scope scope) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(sbml.name());
    const bool header_as_read = scope == Keep_scope::everything && sbml.attribute("level");
    if (!header_as_read) {
        set_header(root);
    }
    if (scope == Keep_scope::everything) {
        for (const pugi::xml_attribute& attribute : sbml.attributes()) {
            if (header_as_read || !is_one_of(attribute.name(), {"xmlns", "level", "version"})) {
                root.append_copy(attribute);
            }
        }
    }
    // The first list of each kind holds the records; later ones are kept whole.
    const pugi::xml_node lists[] = {model.child("listOfCompartments"), model.child("listOfSpecies"),
                                    model.child("listOfReactions")};
    const char* const items[] = {"compartment", "species", "reaction"};
    for (const pugi::xml_node& child : sbml.children()) {
        if (child != model) {
            if (scope == Keep_scope::everything) {
                root.append_copy(child);
            }
            continue;
        }
        pugi::xml_node copy = root.append_child(model.name());
        if (scope == Keep_scope::notes_only) {
            copy_notes_only(copy, model);
        } else {
            for (const pugi::xml_attribute& attribute : model.attributes()) {
                copy.append_copy(attribute);
            }
        }
        for (const pugi::xml_node& part : model.children()) {
            bool list = false;
            for (int i = 0; i < 3 && !list; ++i) {
                if (part == lists[i]) {
                    copy_list(copy, part, items[i], scope);
                    list = true;
                }
            }
            if (!list && scope == Keep_scope::everything) {
                copy.append_copy(part);
            }
        }
        if (scope == Keep_scope::notes_only) {
            declare_used_prefixes(copy, model);
        }
    }
    std::string text = print(root, 0);
    if (text.empty()) {
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(text));
}

Text_piece keep_element(const pugi::xml_node& element, Keep_scope scope) {
    if (scope == Keep_scope::everything) {
        return printed_piece(print(element, record_depth));
    }
    pugi::xml_document document;
    pugi::xml_node copy = document.append_child(element.name());
    copy_notes_only(copy, element);
    declare_used_prefixes(copy, element);
    return printed_piece(print(copy, record_depth));
}

bool is_strict_xml(std::string_view xml) {
    // pugixml writes a control character as a character reference, which XML 1.0 forbids; every
    // other character it writes as itself or as a named entity.
    if (xml.find("&#") != std::string::npos) {
        return false;
    }
    bool ascii = true;
    for (const char c : xml) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80) {
            if (u >= 0x80) {
                ascii = false;
            } else if (u != '\t' && u != '\n' && u != '\r') {
                return false;
            }
        }
    }
    if (!ascii && needs_repair(xml)) {
        return false;
    }
    // pugixml writes each attribute as ` name="value"`, with '<' and '"' escaped in values and '<' in
    // text: a '<' opens a tag or a CDATA section.
    std::vector<std::pair<std::size_t, std::size_t>> names;
    const std::size_t size = xml.size();
    std::size_t at = xml.find('<');
    while (at != std::string::npos) {
        if (at + 1 < size && xml[at + 1] == '!') {
            if (xml.compare(at, 9, std::string_view("<![CDATA[")) != 0) {
                return false;
            }
            const std::size_t close = xml.find("]]>", at + 9);
            if (close == std::string::npos) {
                return false;
            }
            at = xml.find('<', close + 3);
            continue;
        }
        if (at + 1 < size && xml[at + 1] == '/') {
            at = xml.find('<', at + 2);
            continue;
        }
        std::size_t p = at + 1;
        while (p < size && xml[p] != ' ' && xml[p] != '>' && xml[p] != '/') {
            ++p;
        }
        names.clear();
        while (p < size && xml[p] == ' ') {
            const std::size_t name = p + 1;
            if (name >= size || xml[name] == '/' || xml[name] == '>') {
                break;
            }
            const std::size_t equals = xml.find('=', name);
            if (equals == std::string::npos || equals + 1 >= size || xml[equals + 1] != '"') {
                return false;
            }
            for (const auto& other : names) {
                if (other.second == equals - name &&
                    xml.compare(other.first, other.second, xml, name, equals - name) == 0) {
                    return false;
                }
            }
            names.emplace_back(name, equals - name);
            const std::size_t close = xml.find('"', equals + 2);
            if (close == std::string::npos) {
                return false;
            }
            p = close + 1;
        }
        at = xml.find('<', p);
    }
    return true;
}

Kept<Reaction> rename_species_references(const Kept<Reaction>& reaction, const std::string& old_id,
                                         const std::string& new_id) {
    if (!reaction || old_id == new_id) {
        return reaction;
    }
    pugi::xml_document document;
    const std::string_view xml = reaction->xml();
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) {
        return reaction;
    }
    const pugi::xml_node element = document.first_child();
    for (const char* side : {"listOfReactants", "listOfProducts"}) {
        const pugi::xml_node list = element.child(side);
        // A reference to new_id names no species (the rename would be refused): it was skipped.
        for (pugi::xml_node reference = list.child("speciesReference"); reference;) {
            const pugi::xml_node next = reference.next_sibling("speciesReference");
            pugi::xml_attribute species = reference.attribute("species");
            if (species && new_id == species.value()) {
                reference.parent().remove_child(reference);
            } else if (species && old_id == species.value()) {
                species.set_value(new_id.c_str());
            }
            reference = next;
        }
    }
    auto renamed = std::make_shared<Kept_element<Reaction>>();
    renamed->piece = printed_piece(print(element, record_depth));
    renamed->id = reaction->id;
    renamed->fields = reaction->fields;
    return renamed;
}

pugi::xml_node gene_rule_text(const pugi::xml_node& notes) {
    for (const pugi::xml_node& child : notes.children()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (has_gene_key(child.value())) {
                return child;
            }
            break;
        }
    }
    for (pugi::xml_node node = notes.first_child(); node; node = next_in_tree(node, notes)) {
        const pugi::xml_node_type type = node.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && has_gene_key(node.value())) {
            return node;
        }
    }
    return pugi::xml_node();
}

void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes) {
    if (const pugi::xml_node text = gene_rule_text(notes)) {
        read_gene_ids(text.value(), genes);
    }
}

namespace {

bool starts_entity(const char* at, const char* end) {
    for (const char* entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        const std::size_t size = std::strlen(entity);
        if (static_cast<std::size_t>(end - at) >= size && std::memcmp(at, entity, size) == 0) {
            return true;
        }
    }
    return false;
}

bool is_name_end(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '/';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the start tag of element opens in text ("<"); npos when the text does not spell it there.
std::size_t element_start(const pugi::xml_node& element, const std::string& text) {
    const std::ptrdiff_t name_at = element.offset_debug();
    if (name_at < 1 || static_cast<std::size_t>(name_at) >= text.size()) {
        return std::string::npos;
    }
    const std::size_t start = static_cast<std::size_t>(name_at) - 1;
    const std::size_t name_size = std::strlen(element.name());
    if (text[start] != '<' || text.compare(start + 1, name_size, element.name()) != 0 ||
        start + 1 + name_size >= text.size() || !is_name_end(text[start + 1 + name_size])) {
        return std::string::npos;
    }
    return start;
}

// One past the ">" that ends element in the plain text, found from where the tree says the next
// thing starts (only blanks lie between: pugixml keeps any other text); npos when it cannot tell.
std::size_t element_end(const pugi::xml_node& element, const std::string& text) {
    std::size_t end = std::string::npos;
    const pugi::xml_node next = element.next_sibling();
    const pugi::xml_node parent = element.parent();
    if (next) {
        if (next.type() != pugi::node_element) {
            return std::string::npos;
        }
        end = element_start(next, text);
    } else if (parent.type() == pugi::node_element) {
        // The last child: its parent's end tag follows it.
        const std::size_t parent_end = element_end(parent, text);
        if (parent_end == std::string::npos || parent_end < 2) {
            return std::string::npos;
        }
        const std::size_t close = text.rfind("</", parent_end - 1);
        const std::size_t name_size = std::strlen(parent.name());
        if (close == std::string::npos || text.compare(close + 2, name_size, parent.name()) != 0) {
            return std::string::npos;
        }
        end = close;
    } else {
        end = text.size();
    }
    if (end == std::string::npos) {
        return end;
    }
    while (end > 0 && is_blank(text[end - 1])) {
        --end;
    }
    return end > 0 && text[end - 1] == '>' ? end : std::string::npos;
}

} // namespace

bool is_plain_xml(const std::string& text, const pugi::xml_document& document) {
    // Bytes that need a look: control characters but tab, line feed and carriage return; bytes
    // past ASCII; "<" and "&".
    static const std::array<bool, 256> special = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c) {
            table[c] = c != '\t' && c != '\n' && c != '\r';
        }
        for (int c = 0x80; c < 0x100; ++c) {
            table[c] = true;
        }
        table['<'] = true;
        table['&'] = true;
        return table;
    }();
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    bool ascii = true;
    for (const unsigned char* at = begin; at < end; ++at) {
#if defined(__SSE2__)
        // Sixteen bytes at a time past the ordinary ones (signed: bytes past ASCII count as below
        // the blank). A "<" needs a look only before "!" or "?", which the next sixteen show.
        while (end - at >= 17) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            const __m128i blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
            const __m128i markup = _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                                 _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('!')),
                                                              _mm_cmpeq_epi8(next, _mm_set1_epi8('?'))));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(markup, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))),
                             _mm_andnot_si128(blanks, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))));
            const int mask = _mm_movemask_epi8(hits);
            if (mask != 0) {
                at += __builtin_ctz(static_cast<unsigned>(mask));
                break;
            }
            at += 16;
        }
        if (at >= end) {
            break;
        }
#endif
        if (!special[*at]) {
            continue;
        }
        const unsigned char u = *at;
        if (u >= 0x80) {
            ascii = false;
        } else if (u == '<') {
            // Only the declaration may be a processing instruction; no comments, CDATA or DOCTYPE.
            const unsigned char next = at + 1 < end ? at[1] : 0;
            if (next == '!' || (next == '?' && at != begin)) {
                return false;
            }
        } else if (u == '&') {
            if (!starts_entity(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end))) {
                return false;
            }
        } else {
            return false;
        }
    }
    if (!ascii && needs_repair(text)) {
        return false;
    }
    // No element of a plain file then needs the check of its own.
    return !too_deep(document, 0);
}

void drop_blank_texts(pugi::xml_node top) {
    std::vector<pugi::xml_node> blank;
    for (pugi::xml_node node = top; node; node = next_in_tree(node, top)) {
        if (node.type() != pugi::node_pcdata) {
            continue;
        }
        const char* text = node.value();
        while (is_blank(*text)) {
            ++text;
        }
        if (*text == '\0') {
            blank.push_back(node);
        }
    }
    for (pugi::xml_node& node : blank) {
        node.parent().remove_child(node);
    }
}

Text_piece element_source(const pugi::xml_node& element, const std::shared_ptr<const std::string>& text) {
    Text_piece piece;
    const std::size_t start = element_start(element, *text);
    const std::size_t stop = start == std::string::npos ? start : element_end(element, *text);
    if (stop == std::string::npos || stop <= start) {
        return piece;
    }
    piece.text = text;
    piece.offset = start;
    piece.size = stop - start;
    return piece;
}

bool is_strict_source(std::string_view xml) {
    // "]]>" may stand in a value, but not in text: refused wherever it is.
    if (xml.find("]]>") != std::string_view::npos) {
        return false;
    }
    const char* const end = xml.data() + xml.size();
    std::vector<std::pair<const char*, std::size_t>> names;
    const char* at = static_cast<const char*>(std::memchr(xml.data(), '<', xml.size()));
    while (at != nullptr) {
        ++at;
        if (at < end && *at == '/') {
            at = static_cast<const char*>(std::memchr(at, '>', static_cast<std::size_t>(end - at)));
            if (at == nullptr) {
                return false;
            }
        } else {
            while (at < end && !is_name_end(*at)) {
                ++at;
            }
            names.clear();
            for (;;) {
                while (at < end && is_blank(*at)) {
                    ++at;
                }
                if (at >= end) {
                    return false;
                }
                if (*at == '>') {
                    break;
                }
                if (*at == '/') {
                    if (at + 1 >= end || at[1] != '>') {
                        return false;
                    }
                    ++at;
                    break;
                }
                const char* const name = at;
                while (at < end && *at != '=' && !is_blank(*at) && *at != '>' && *at != '/') {
                    ++at;
                }
                const std::size_t name_size = static_cast<std::size_t>(at - name);
                while (at < end && is_blank(*at)) {
                    ++at;
                }
                if (name_size == 0 || at >= end || *at != '=') {
                    return false;
                }
                ++at;
                while (at < end && is_blank(*at)) {
                    ++at;
                }
                if (at >= end || (*at != '"' && *at != '\'')) {
                    return false;
                }
                const char* const close = static_cast<const char*>(
                    std::memchr(at + 1, *at, static_cast<std::size_t>(end - at - 1)));
                if (close == nullptr ||
                    std::memchr(at + 1, '<', static_cast<std::size_t>(close - at - 1)) != nullptr) {
                    return false;
                }
                for (const auto& other : names) {
                    if (other.second == name_size && std::memcmp(other.first, name, name_size) == 0) {
                        return false;
                    }
                }
                names.emplace_back(name, name_size);
                at = close + 1;
            }
        }
        ++at;
        at = at < end ? static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)))
                      : nullptr;
    }
    return true;
}

namespace {

void add_key(std::string& key, const std::string& text) {
    const std::size_t size = text.size();
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text);
}

void add_key(std::string& key, double value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void add_key(std::string& key, const std::map<std::string, double>& side) {
    add_key(key, static_cast<double>(side.size()));
    for (const auto& entry : side) {
        add_key(key, entry.first);
        add_key(key, entry.second);
    }
}

} // namespace

std::string field_key(const Compartment& compartment) {
    std::string key;
    add_key(key, compartment.name);
    add_key(key, compartment.outside);
    return key;
}

std::string field_key(const Species& species) {
    std::string key;
    key.reserve(128);
    add_key(key, species.name);
    add_key(key, species.formula);
    add_key(key, species.kegg);
    add_key(key, species.compartment);
    key.push_back(species.boundary_condition ? '1' : '0');
    return key;
}

std::string field_key(const Reaction& reaction) {
    std::string key;
    key.reserve(256);
    add_key(key, reaction.name);
    key.push_back(reaction.reversible ? '1' : '0');
    add_key(key, reaction.lower_bound);
    add_key(key, reaction.upper_bound);
    add_key(key, reaction.objective_coefficient);
    add_key(key, reaction.kegg);
    add_key(key, static_cast<double>(reaction.genes.size()));
    for (const std::string& gene : reaction.genes) {
        add_key(key, gene);
    }
    add_key(key, reaction.reactants);
    add_key(key, reaction.products);
    return key;
}

namespace {

// Tells what a save of another level leaves out: the reader's records keep their notes,
// annotations and metaids and the fields the program reads; everything else goes.
class Loss_count {
  public:
    // One element or attribute, counted under the prefix of its name.
    void add(const char* name, std::size_t count = 1) {
        const std::string prefix = prefix_of(name);
        Group& group = groups_[prefix];
        if (group.count == 0) {
            order_.push_back(prefix);
        }
        group.count += count;
        if (std::find(group.names.begin(), group.names.end(), name) != group.names.end()) {
            return;
        }
        if (group.names.size() < 6) {
            group.names.emplace_back(name);
        } else {
            group.more = true;
        }
    }
    // Everything under node, node included, counted under node's name.
    void add_all(const pugi::xml_node& node) {
        std::size_t count = 0;
        for (pugi::xml_node at = node; at; at = next_in_tree(at, node)) {
            if (at.type() == pugi::node_element) {
                ++count;
                for (const pugi::xml_attribute& attribute : at.attributes()) {
                    count += is_declaration(attribute.name()) ? 0 : 1;
                }
            }
        }
        add(node.name(), count);
    }
    void add_attributes(const pugi::xml_node& node, std::initializer_list<const char*> kept) {
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const char* name = attribute.name();
            if (!is_one_of(name, kept) && !is_declaration(name)) {
                add(name);
            }
        }
    }
    std::string text() const {
        std::string out;
        for (const std::string& prefix : order_) {
            const Group& group = groups_.at(prefix);
            out +=
                "\n- " + std::to_string(group.count) +
                (prefix.empty() ? std::string(" without a prefix (") : " with the prefix " + prefix + ": (");
            for (std::size_t i = 0; i < group.names.size(); ++i) {
                out += (i > 0 ? ", " : "") + group.names[i];
            }
            out += group.more ? ", ...)" : ")";
        }
        return out;
    }

  private:
    struct Group {
        std::size_t count = 0;
        std::vector<std::string> names;
        bool more = false;
    };
    static bool is_declaration(const char* name) {
        return std::strcmp(name, "xmlns") == 0 || std::strncmp(name, "xmlns:", 6) == 0;
    }
    std::map<std::string, Group> groups_;
    std::vector<std::string> order_;
};

bool is_note(const pugi::xml_node& node) {
    return node.type() == pugi::node_element && is_one_of(node.name(), {"notes", "annotation"});
}

void count_reference_losses(const pugi::xml_node& list, Loss_count& losses) {
    losses.add_attributes(list, {});
    for (const pugi::xml_node& child : list.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "speciesReference") != 0) {
            losses.add_all(child);
            continue;
        }
        losses.add_attributes(child, {"species", "stoichiometry"});
        for (const pugi::xml_node& inner : child.children()) {
            losses.add_all(inner);
        }
    }
}

void count_law_losses(const pugi::xml_node& law, Loss_count& losses) {
    losses.add_attributes(law, {});
    for (const pugi::xml_node& child : law.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "listOfParameters") != 0) {
            losses.add_all(child);
            continue;
        }
        for (const pugi::xml_node& parameter : child.children()) {
            const bool read = parameter.type() == pugi::node_element &&
                              std::strcmp(parameter.name(), "parameter") == 0 &&
                              is_one_of(parameter.attribute("id").value(),
                                        {"LOWER_BOUND", "UPPER_BOUND", "OBJECTIVE_COEFFICIENT"});
            if (read) {
                losses.add_attributes(parameter, {"id", "value"});
                for (const pugi::xml_node& inner : parameter.children()) {
                    losses.add_all(inner);
                }
            } else {
                losses.add_all(parameter);
            }
        }
    }
}

void count_record_losses(const pugi::xml_node& record, Loss_count& losses) {
    for (const pugi::xml_attribute& attribute : record.attributes()) {
        if (!kept_in_notes_only(record.name(), attribute.name()) &&
            std::strcmp(attribute.name(), "xmlns") != 0 && std::strncmp(attribute.name(), "xmlns:", 6) != 0) {
            losses.add(attribute.name());
        }
    }
    const bool reaction = std::strcmp(record.name(), "reaction") == 0;
    for (const pugi::xml_node& child : record.children()) {
        if (child.type() != pugi::node_element || is_note(child)) {
            continue;
        }
        if (reaction && is_one_of(child.name(), {"listOfReactants", "listOfProducts"})) {
            count_reference_losses(child, losses);
        } else if (reaction && std::strcmp(child.name(), "kineticLaw") == 0) {
            count_law_losses(child, losses);
        } else {
            losses.add_all(child);
        }
    }
}

} // namespace

std::string describe_losses(const pugi::xml_node& sbml) {
    Loss_count losses;
    losses.add_attributes(sbml, {"level", "version"});
    const pugi::xml_node model = sbml.child("model");
    const pugi::xml_node lists[] = {model.child("listOfCompartments"), model.child("listOfSpecies"),
                                    model.child("listOfReactions")};
    const char* const items[] = {"compartment", "species", "reaction"};
    for (const pugi::xml_node& child : sbml.children()) {
        if (child.type() == pugi::node_element && child != model) {
            losses.add_all(child);
        }
    }
    losses.add_attributes(model, {"id", "metaid"});
    for (const pugi::xml_node& part : model.children()) {
        if (part.type() != pugi::node_element || is_note(part)) {
            continue;
        }
        int list = -1;
        for (int i = 0; i < 3; ++i) {
            list = part == lists[i] ? i : list;
        }
        if (list < 0) {
            losses.add_all(part);
            continue;
        }
        losses.add_attributes(part, {});
        for (const pugi::xml_node& record : part.children()) {
            if (record.type() != pugi::node_element) {
                continue;
            }
            if (std::strcmp(record.name(), items[list]) == 0) {
                count_record_losses(record, losses);
            } else {
                losses.add_all(record);
            }
        }
    }
    const std::string level = sbml.attribute("level").value();
    const std::string version = sbml.attribute("version").value();
    std::string text =
        "The file is SBML Level " + (level.empty() ? std::string("?") : level) + " Version " +
        (version.empty() ? std::string("?") : version) +
        ". A save writes SBML Level 2 Version 1 with the compartments, species and reactions as "
        "this program reads them, and their notes, annotations and metaids.";
    const std::string lost = losses.text();
    if (!lost.empty()) {
        text += "\nNot kept, as elements and attributes counted with what they hold:" + lost;
    }
    return text;
}

void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids) {
    const auto add = [&ids](const pugi::xml_node& node) {
        if (const pugi::xml_attribute id = node.attribute("id")) {
            ids.insert(id.value());
        }
    };
    const std::pair<const char*, const char*> lists[] = {{"listOfFunctionDefinitions", "functionDefinition"},
                                                         {"listOfCompartmentTypes", "compartmentType"},
                                                         {"listOfSpeciesTypes", "speciesType"},
                                                         {"listOfParameters", "parameter"},
                                                         {"listOfEvents", "event"}};
    for (const auto& list : lists) {
        for (const pugi::xml_node& node : model.children(list.first)) {
            for (const pugi::xml_node& item : node.children(list.second)) {
                add(item);
            }
        }
    }
    // Species references have ids of the model's name space from Level 2 Version 2 on.
    for (const pugi::xml_node& reaction : model.child("listOfReactions").children("reaction")) {
        for (const char* side : {"listOfReactants", "listOfProducts", "listOfModifiers"}) {
            for (const pugi::xml_node& reference : reaction.child(side).children()) {
                if (reference.type() == pugi::node_element) {
                    add(reference);
                }
            }
        }
    }
}
