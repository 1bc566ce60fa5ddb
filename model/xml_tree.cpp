/*
 * Shared helpers over pugixml trees: walking a subtree in document order, counting element
 * children, splitting prefixed names and printing one element as pugixml lays it out. Checks for
 * processing instructions and for nesting deeper than deepest_indent run as pugixml tree walks
 * that stop at the first hit. node_is_xml tests a node against XML's rules, make_node_xml and
 * make_tree_xml rewrite nodes in place until they pass, and drop_blank_texts removes
 * whitespace-only texts.
 */
#include "model/xml_tree.h"

#include "model/sbml_text.h"
#include "model/xml_outline.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Steps once in document order inside top: the first child, else the next sibling of node or of
// its nearest ancestor below top, else null. Example: from a last-child leaf under top's last
// child, depth drops by 2 and null comes back.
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

pugi::xml_node first_element(const pugi::xml_node& parent) {
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_element) {
            return child;
        }
    }
    return pugi::xml_node();
}

// Counts only element siblings before node, so texts and comments leave the index alone: the first
// element child gets 0.
std::size_t element_index(const pugi::xml_node& node) {
    std::size_t index = 0;
    for (pugi::xml_node at = node.previous_sibling(); at; at = at.previous_sibling()) {
        index += at.type() == pugi::node_element ? 1 : 0;
    }
    return index;
}

std::size_t element_count(const pugi::xml_node& parent) {
    std::size_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        count += child.type() == pugi::node_element ? 1 : 0;
    }
    return count;
}

// Up to the first colon: "a:b" gives "a", and a name without a colon gives an empty prefix.
std::string prefix_of(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? std::string() : std::string(name, colon);
}

// After the first colon only: "a:b:c" gives "b:c".
const char* local_name(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? name : colon + 1;
}

namespace {

// Stops at the first node printed deeper than deepest_indent. pugixml's own walk: a walk through
// the node handles costs a tenth of a genome-scale load.
class Depth_walker : public pugi::xml_tree_walker {
  public:
    explicit Depth_walker(std::size_t depth) : depth_(depth) {}
    // Example: with depth_ 2, a child of node has depth() 0 and prints at 3; false past
    // deepest_indent makes traverse return false.
    bool for_each(pugi::xml_node&) override {
        // depth() is 0 for node's children, which are printed at depth_ + 1.
        return depth_ + 1 + static_cast<std::size_t>(depth()) <= deepest_indent;
    }

  private:
    std::size_t depth_;
};

class Instruction_finder : public pugi::xml_tree_walker {
  public:
    // False at the first instruction stops the walk, so traverse returns false exactly when one
    // lies below.
    bool for_each(pugi::xml_node& node) override { return node.type() != pugi::node_pi; }
};

} // namespace

bool has_instruction(const pugi::xml_node& node) {
    Instruction_finder finder;
    // traverse visits only the descendants, so node itself is tested first.
    return node.type() == pugi::node_pi || !const_cast<pugi::xml_node&>(node).traverse(finder);
}

bool too_deep(const pugi::xml_node& node, std::size_t depth) {
    if (depth > deepest_indent) {
        return true;
    }
    Depth_walker walker(depth);
    return !const_cast<pugi::xml_node&>(node).traverse(walker);
}

// Prints node as it would sit nested at depth, then cuts the first line's indentation and the last
// line end so the text starts at its tag; a subtree too deep is printed raw. Every line feed in
// the result, inside texts too, becomes newline.
std::string print_element(const pugi::xml_node& node, unsigned depth, const std::string& indent,
                          const std::string& newline) {
    std::string text;
    String_writer writer(text);
    const bool deep = too_deep(node, depth);
    node.print(writer, indent.c_str(), deep ? pugi::format_raw : pugi::format_indent, pugi::encoding_utf8,
               deep ? 0 : depth);
    std::size_t from = 0;
    if (!deep) {
        // At most depth copies of indent, fewer if the first line holds fewer.
        for (unsigned level = 0; level < depth && text.compare(from, indent.size(), indent) == 0; ++level) {
            from += indent.size();
        }
    }
    std::size_t size = text.size() - from;
    if (size > 0 && text[from + size - 1] == '\n') {
        --size;
    }
    text = text.substr(from, size);
    if (newline != "\n") {
        std::string crlf;
        crlf.reserve(text.size() + text.size() / 32);
        for (const char c : text) {
            if (c == '\n') {
                crlf += newline;
            } else {
                crlf += c;
            }
        }
        text.swap(crlf);
    }
    return text;
}

namespace {

// Nearly every text is XML as it stands, most of them plain ASCII: a copy of each to find out would
// cost as much as the rest of a load of another level.
bool is_xml_text(const char* text) {
    // Skips bytes from blank to tilde, stopping at tab, line ends and any non-ASCII byte; only the
    // rest gets the full check.
    const char* plain = text;
    while (*plain >= 0x20 && *plain < 0x7F) {
        ++plain;
    }
    return *plain == '\0' || has_only_xml_characters(plain);
}

// Looked up by name: an element may carry thousands (a copy declaring every prefix its content uses).
bool has_repeated_attribute(const pugi::xml_node& node) {
    std::unordered_set<std::string_view> names;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (!names.insert(attribute.name()).second) {
            return true;
        }
    }
    return false;
}

} // namespace

bool node_is_xml(const pugi::xml_node& node) {
    const pugi::xml_node_type type = node.type();
    if ((type == pugi::node_element || type == pugi::node_pi) && !is_xml_text(node.name())) {
        return false;
    }
    if (type == pugi::node_element) {
        // The names seen so far, for the repeated ones: most elements have a few attributes.
        const char* names[16];
        std::size_t count = 0;
        bool many = false;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (!is_xml_text(name) || !is_xml_text(attribute.value())) {
                return false;
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (names[i][0] == name[0] && std::strcmp(names[i], name) == 0) {
                    return false;
                }
            }
            if (count < 16) {
                names[count++] = name;
            } else {
                many = true;
            }
        }
        return !many || !has_repeated_attribute(node);
    }
    const char* value = node.value();
    if (!is_xml_text(value)) {
        return false;
    }
    if (type == pugi::node_comment) {
        // A comment printed as "<!--" value "-->" with a value ending in "-" would hold "--"
        // before its end, which XML forbids; an empty value passes.
        return value[0] == '\0' || value[std::strlen(value) - 1] != '-';
    }
    // An instruction holding "?>" would end early when printed.
    return type != pugi::node_pi || std::strstr(value, "?>") == nullptr;
}

bool make_node_xml(pugi::xml_node node) {
    bool changed = false;
    // Copies a text only when it fails the check, and sets it only when make_xml_text reports a
    // change.
    const auto fix = [&changed](const char* text, auto set) {
        if (is_xml_text(text)) {
            return;
        }
        std::string made = text;
        if (make_xml_text(made)) {
            set(made.c_str());
            changed = true;
        }
    };
    const pugi::xml_node_type type = node.type();
    if (type == pugi::node_element || type == pugi::node_pi) {
        fix(node.name(), [&node](const char* made) { node.set_name(made); });
    }
    if (type == pugi::node_element) {
        // The names of the attributes before, as made: looked up by name where there are many.
        std::size_t count = 0;
        // Counting stops at 17: more than 16 attributes choose the hash set, as node_is_xml does.
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute && count <= 16;
             attribute = attribute.next_attribute()) {
            ++count;
        }
        std::unordered_set<std::string_view> before_names;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
            // Read before attribute may be removed, so the loop can go on from it.
            const pugi::xml_attribute next = attribute.next_attribute();
            bool repeated = false;
            if (count > 16) {
                repeated = before_names.count(attribute.name()) != 0;
            } else {
                for (pugi::xml_attribute before = node.first_attribute(); before != attribute && !repeated;
                     before = before.next_attribute()) {
                    repeated = std::strcmp(before.name(), attribute.name()) == 0;
                }
            }
            // Of attributes sharing a name, the first stays and each later one is dropped; earlier
            // ones are compared by their names as already made.
            if (repeated) {
                node.remove_attribute(attribute);
                changed = true;
            } else {
                fix(attribute.name(), [&attribute](const char* made) { attribute.set_name(made); });
                fix(attribute.value(), [&attribute](const char* made) { attribute.set_value(made); });
                if (count > 16) {
                    before_names.insert(attribute.name());
                }
            }
            attribute = next;
        }
        return changed;
    }
    fix(node.value(), [&node](const char* made) { node.set_value(made); });
    if (type != pugi::node_comment && type != pugi::node_pi) {
        return changed;
    }
    // pugixml keeps "--" out of a comment but not a "-" at its end, nor "?>" out of an
    // instruction.
    std::string value = node.value();
    bool closes = false;
    // Example: "a-" becomes "a- ", so no "-" touches the closing "-->".
    if (type == pugi::node_comment && !value.empty() && value.back() == '-') {
        value += ' ';
        closes = true;
    }
    if (type == pugi::node_pi) {
        closes = replace_all(value, "?>", "? >") > 0;
    }
    if (closes) {
        node.set_value(value.c_str());
        changed = true;
    }
    return changed;
}

namespace {

// pugixml's own walks below: a walk through the node handles costs as much as the work on the nodes.
class Xml_maker : public pugi::xml_tree_walker {
  public:
    bool for_each(pugi::xml_node& node) override {
        // make_node_xml goes first so it runs on every node even once changed is set.
        changed = make_node_xml(node) || changed;
        return true;
    }
    bool changed = false;
};

class Blank_finder : public pugi::xml_tree_walker {
  public:
    bool for_each(pugi::xml_node& node) override {
        if (is_blank_text(node)) {
            blank.push_back(node);
        }
        return true;
    }
    std::vector<pugi::xml_node> blank;
};

} // namespace

bool is_blank_text(const pugi::xml_node& node) {
    if (node.type() != pugi::node_pcdata) {
        return false;
    }
    const char* text = node.value();
    while (is_xml_space(*text)) {
        ++text;
    }
    return *text == '\0';
}

bool make_tree_xml(pugi::xml_node top) {
    if (!top) {
        return false;
    }
    Xml_maker maker;
    // traverse skips top itself, so top is made XML here; a null top changes nothing.
    maker.changed = make_node_xml(top);
    top.traverse(maker);
    return maker.changed;
}

void drop_blank_texts(pugi::xml_node top) {
    Blank_finder finder;
    // A blank top is collected too, as traverse would not visit it.
    if (is_blank_text(top)) {
        finder.blank.push_back(top);
    }
    top.traverse(finder);
    // Removal waits until the walk is done, so the walk never meets a removed node.
    for (pugi::xml_node& node : finder.blank) {
        node.parent().remove_child(node);
    }
}
