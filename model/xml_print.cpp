#include "model/xml_print.h"

#include "model/xml_tree.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

const char* const indent = "\t";
const unsigned print_flags = pugi::format_indent;

// Follows pugixml's layout of a print: a line end and the indentation go before an element,
// comment or instruction, unless a text came just before it; an element whose children are all
// printed whole has its start and end tags written here.
class Printer {
  public:
    Printer(std::string& text, unsigned depth, Stand_ins* stand_ins)
        : text_(text), writer_(text), depth_(depth), stand_ins_(stand_ins) {}

    // False when a stand-in failed.
    bool print(const pugi::xml_document& document, Outline_element& root) {
        for (const pugi::xml_node& child : document.children()) {
            node(child, 0, child.type() == pugi::node_element ? &root : nullptr);
        }
        if (failed_) {
            return false;
        }
        end_line();
        name(root);
        return true;
    }

  private:
    // Writes node at depth; outline, when given, gets the element's place.
    void node(const pugi::xml_node& node, unsigned depth, Outline_element* outline) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            node.print(writer_, indent, print_flags, pugi::encoding_utf8, depth);
            newline_ = false;
            indented_ = false;
            return;
        }
        if (newline_) {
            text_ += '\n';
        }
        if (type == pugi::node_element && depth < depth_ && node.first_child()) {
            if (indented_) {
                text_.append(depth, '\t');
            }
            const std::size_t start = text_.size();
            start_tag(node);
            const std::size_t open_end = text_.size();
            newline_ = true;
            indented_ = true;
            for (pugi::xml_node child = node.first_child(); child && !failed_; child = child.next_sibling()) {
                Outline_element* inner = nullptr;
                if (outline != nullptr && child.type() == pugi::node_element) {
                    outline->children.emplace_back();
                    inner = &outline->children.back();
                }
                this->node(child, depth + 1, inner);
            }
            end_line();
            if (indented_) {
                text_.append(depth, '\t');
            }
            const std::size_t close_start = text_.size();
            text_.append("</").append(node.name()).append(">");
            if (outline != nullptr) {
                place(*outline, std::strlen(node.name()), {start, open_end, close_start, text_.size()});
            }
        } else {
            // pugixml writes the indentation and a line end after the node itself.
            const std::size_t at = text_.size();
            Stand_ins::Result result = Stand_ins::none;
            if (stand_ins_ != nullptr && type == pugi::node_element && depth == depth_) {
                result = stand_ins_->print(node, depth, text_);
            }
            if (result == Stand_ins::failed) {
                failed_ = true;
                return;
            }
            if (result == Stand_ins::none) {
                node.print(writer_, indent, print_flags, pugi::encoding_utf8, depth);
            }
            if (!indented_) {
                text_.erase(at, depth);
            }
            text_.pop_back();
            if (outline != nullptr) {
                const std::size_t start = at + (indented_ ? depth : 0);
                // The name as printed: a stand-in prints the element it stands for.
                std::size_t name_size = 0;
                while (!is_name_end(text_[start + 1 + name_size])) {
                    ++name_size;
                }
                place(*outline, name_size, whole_span(start, name_size));
            }
        }
        newline_ = true;
        indented_ = true;
    }

    void end_line() {
        if (newline_) {
            text_ += '\n';
        }
    }

    // The start tag as pugixml writes it, from a copy of the element without its children.
    void start_tag(const pugi::xml_node& node) {
        pugi::xml_document shallow;
        pugi::xml_node copy = shallow.append_child(node.name());
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            copy.append_copy(attribute);
        }
        copy.print(writer_, "", pugi::format_raw, pugi::encoding_utf8);
        // In place of the "/>" of the empty-element tag a raw print writes for it.
        text_.resize(text_.size() - 2);
        text_ += '>';
    }

    // The span of an element printed whole from start: its start tag ends at the first ">" outside
    // an attribute value (pugixml escapes quotes inside them); it is all when it ends in "/>".
    Xml_span whole_span(std::size_t start, std::size_t name_size) const {
        const char* const data = text_.data();
        const std::size_t end = text_.size();
        const char* at = data + start + 1 + name_size;
        // From value to value: a start tag holds a few.
        for (;;) {
            const char* close = static_cast<const char*>(std::memchr(at, '>', data + end - at));
            const char* quote = static_cast<const char*>(std::memchr(at, '"', close - at));
            if (quote == nullptr) {
                at = close;
                break;
            }
            at = static_cast<const char*>(std::memchr(quote + 1, '"', data + end - quote - 1)) + 1;
        }
        const std::size_t open_end = static_cast<std::size_t>(at - data) + 1;
        if (open_end == end && text_[end - 2] == '/') {
            return {start, end, end, end};
        }
        return {start, open_end, end - name_size - 3, end};
    }

    static bool is_name_end(char c) { return c == ' ' || c == '/' || c == '>'; }

    // The name is the text's at span, once the text is written (it may move as it grows).
    void place(Outline_element& outline, std::size_t name_size, const Xml_span& span) const {
        outline.name = std::string_view(text_.data() + span.start + 1, name_size);
        outline.span = span;
    }

    // Points the names into the text as written.
    void name(Outline_element& outline) const {
        outline.name = std::string_view(text_).substr(outline.span.start + 1, outline.name.size());
        for (Outline_element& child : outline.children) {
            name(child);
        }
    }

    std::string& text_;
    String_writer writer_;
    unsigned depth_;
    Stand_ins* stand_ins_;
    bool failed_ = false;
    bool newline_ = false;
    bool indented_ = true;
};

} // namespace

bool print_with_outline(const pugi::xml_document& document, unsigned depth, std::string& text,
                        Outline_element& root, Stand_ins* stand_ins) {
    std::size_t roots = 0;
    for (const pugi::xml_node& child : document.children()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_element) {
            ++roots;
        } else if (type != pugi::node_comment) {
            return false;
        }
    }
    if (roots != 1 || too_deep(document, 0) || has_instruction(document)) {
        return false;
    }
    const std::size_t start = text.size();
    root = Outline_element();
    Printer printer(text, depth, stand_ins);
    if (!printer.print(document, root)) {
        text.resize(start);
        root = Outline_element();
        return false;
    }
    return true;
}

bool outline_matches(const Outline_element& outline, const pugi::xml_node& node) {
    if (element_count(node) != outline.children.size()) {
        return false;
    }
    std::size_t i = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const Outline_element& part = outline.children[i++];
        if (part.name != child.name() || element_count(child) != part.children.size()) {
            return false;
        }
    }
    return true;
}
