#include "model/sbml_kept.h"

#include "model/sbml_text.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

const char* const sbml_l2v1_namespace = "http://www.sbml.org/sbml/level2";

// Indentation grows with the square of the depth: content nested deeper than this is not kept
// (a save would write it indented too).
const std::size_t deepest_indent = 256;

// Whether elements under node, printed at depth, would be indented deeper than deepest_indent.
bool too_deep(const pugi::xml_node& node, std::size_t depth) {
    if (depth > deepest_indent) {
        return true;
    }
    // The depth at which at is printed.
    std::size_t level = depth + 1;
    pugi::xml_node at = node.first_child();
    if (at && level > deepest_indent) {
        return true;
    }
    while (at) {
        if (at.first_child()) {
            if (++level > deepest_indent) {
                return true;
            }
            at = at.first_child();
            continue;
        }
        while (at != node && !at.next_sibling()) {
            at = at.parent();
            --level;
        }
        if (at == node) {
            break;
        }
        at = at.next_sibling();
    }
    return false;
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

bool is_one_of(const char* name, std::initializer_list<const char*> names) {
    for (const char* other : names) {
        if (std::strcmp(name, other) == 0) {
            return true;
        }
    }
    return false;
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
    for (pugi::xml_node node = copy.first_child(); node && node != copy;) {
        if (node.type() == pugi::node_element) {
            look(node);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != copy && !node.next_sibling()) {
            node = node.parent();
        }
        if (node != copy) {
            node = node.next_sibling();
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

void set_header(pugi::xml_node& root) {
    root.append_attribute("xmlns") = sbml_l2v1_namespace;
    root.append_attribute("level") = "2";
    root.append_attribute("version") = "1";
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

std::string keep_element(const pugi::xml_node& element, Keep_scope scope) {
    if (scope == Keep_scope::everything) {
        return print(element, record_depth);
    }
    pugi::xml_document document;
    pugi::xml_node copy = document.append_child(element.name());
    copy_notes_only(copy, element);
    declare_used_prefixes(copy, element);
    return print(copy, record_depth);
}

bool is_strict_xml(const std::string& xml) {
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
    if (!ascii) {
        std::string copy = xml;
        if (make_xml_text(copy)) {
            return false;
        }
    }
    // pugixml writes each attribute as ` name="value"`, with '<' and '"' escaped in values and '<' in
    // text: a '<' opens a tag or a CDATA section.
    std::vector<std::pair<std::size_t, std::size_t>> names;
    const std::size_t size = xml.size();
    std::size_t at = xml.find('<');
    while (at != std::string::npos) {
        if (at + 1 < size && xml[at + 1] == '!') {
            if (xml.compare(at, 9, "<![CDATA[") != 0) {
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
                if (other.second == equals - name && xml.compare(other.first, other.second, xml, name, equals - name) == 0) {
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
    if (!document.load_buffer(reaction->xml.data(), reaction->xml.size(), pugi::parse_default,
                              pugi::encoding_utf8)) {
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
    renamed->xml = print(element, record_depth);
    renamed->id = reaction->id;
    renamed->as_read = reaction->as_read;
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
    pugi::xml_node node = notes.first_child();
    while (node) {
        const pugi::xml_node_type type = node.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && has_gene_key(node.value())) {
            return node;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != notes && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == notes) {
            return pugi::xml_node();
        }
        node = node.next_sibling();
    }
    return pugi::xml_node();
}

void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes) {
    if (const pugi::xml_node text = gene_rule_text(notes)) {
        read_gene_ids(text.value(), genes);
    }
}
