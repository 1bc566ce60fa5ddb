#include "model/kept_copy.h"

#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_print.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// A copy made from part of an element loses the namespace declarations of the elements around it
// that the writer does not write back: the copy declares the prefixes it uses itself. Most records
// use no prefix or one, so a short list serves.
class Prefixes {
  public:
    using Declarations = std::vector<std::pair<std::string, pugi::xml_attribute>>;

    // Takes the prefixes of node's name and attributes.
    void look(const pugi::xml_node& node) {
        use(node.name());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (std::strncmp(name, "xmlns:", 6) == 0) {
                add(declared_, name + 6);
            } else {
                use(name);
            }
        }
    }
    // The declarations of the prefixes used but not declared, each the nearest at original or
    // above; false when check is set and the value of one is not what XML allows.
    bool find(const pugi::xml_node& original, bool check, Declarations& found) const {
        for (const std::string_view& prefix : used_) {
            if (prefix == "xml" || std::find(declared_.begin(), declared_.end(), prefix) != declared_.end()) {
                continue;
            }
            std::string declaration = "xmlns:" + std::string(prefix);
            for (pugi::xml_node node = original; node; node = node.parent()) {
                if (const pugi::xml_attribute value = node.attribute(declaration.c_str())) {
                    if (check && !has_only_xml_characters(value.value())) {
                        return false;
                    }
                    found.emplace_back(std::move(declaration), value);
                    break;
                }
            }
        }
        return true;
    }

  private:
    static void add(std::vector<std::string_view>& to, std::string_view prefix) {
        if (std::find(to.begin(), to.end(), prefix) == to.end()) {
            to.push_back(prefix);
        }
    }
    void use(const char* name) {
        if (const char* colon = std::strchr(name, ':')) {
            add(used_, std::string_view(name, static_cast<std::size_t>(colon - name)));
        }
    }

    std::vector<std::string_view> used_;
    std::vector<std::string_view> declared_;
};

void declare(pugi::xml_node copy, const Prefixes::Declarations& declarations) {
    for (const auto& declaration : declarations) {
        copy.append_attribute(declaration.first.c_str()) = declaration.second.value();
    }
}

void declare_used_prefixes(pugi::xml_node copy, const pugi::xml_node& original) {
    Prefixes prefixes;
    prefixes.look(copy);
    for (pugi::xml_node node = copy.first_child(); node; node = next_in_tree(node, copy)) {
        if (node.type() == pugi::node_element) {
            prefixes.look(node);
        }
    }
    Prefixes::Declarations declarations;
    prefixes.find(original, false, declarations);
    declare(copy, declarations);
}

// Looks over a tree, its top left out: whether every node is what XML allows as it stands, as
// make_tree_xml would leave it. Stops at the first that is not. Looking over a file's own element,
// it also stops at what a print of a copy standing for it would have to see: an instruction,
// nesting too deep to indent (below depth), and for a copy without blank texts, a blank text.
class Xml_look : public pugi::xml_tree_walker {
  public:
    Xml_look(Prefixes* prefixes, std::size_t depth, bool blanks)
        : prefixes_(prefixes), depth_(depth), blanks_(blanks) {}
    bool for_each(pugi::xml_node& node) override {
        const pugi::xml_node_type type = node.type();
        if (!node_is_xml(node) ||
            (depth_ > 0 && (type == pugi::node_pi || depth_ + depth() > deepest_indent ||
                            (blanks_ && is_blank_text(node))))) {
            return false;
        }
        if (prefixes_ != nullptr && type == pugi::node_element) {
            prefixes_->look(node);
        }
        return true;
    }

  private:
    Prefixes* prefixes_;
    std::size_t depth_; // of the top's children in a print of the file; 0 for an element of the copy
    bool blanks_;
};

// A record's element in the copy before anything is made XML: whether it already is, and (for
// a file of another level) its prefixes declared. Nearly every element is: one look then spares
// it the repairs.
bool is_copy_xml(pugi::xml_node copy, const pugi::xml_node& original, bool notes_only) {
    Prefixes prefixes;
    Xml_look look(notes_only ? &prefixes : nullptr, 0, false);
    if (!node_is_xml(copy)) {
        return false;
    }
    if (notes_only) {
        prefixes.look(copy);
    }
    if (!copy.traverse(look)) {
        return false;
    }
    Prefixes::Declarations declarations;
    if (notes_only && !prefixes.find(original, true, declarations)) {
        return false;
    }
    declare(copy, declarations);
    return true;
}

bool is_note(const char* local) {
    return local != nullptr && is_one_of(local, {"notes", "annotation"});
}

// The copy is written under the Level 2 header: its names lose the prefix of the other level.
void copy_notes_only(pugi::xml_node copy, const pugi::xml_node& element, const char* local) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (kept_in_notes_only(local, attribute.name())) {
            copy.append_copy(attribute);
        }
    }
    for (const pugi::xml_node& child : element.children()) {
        const char* name = sbml_local_name(child);
        if (is_note(name)) {
            copy.append_copy(child).set_name(name);
        }
    }
}

const char* const reference_lists[] = {"listOfReactants", "listOfProducts"};
const char* const reference_fields[] = {"species", "stoichiometry"};

// The species references of a reaction as the reader takes them, their species and stoichiometry:
// with them, the copy holds every field the record was read with, and a save need not write them.
void copy_references(pugi::xml_node copy, const pugi::xml_node& reaction) {
    for (const char* name : reference_lists) {
        const pugi::xml_node list = sbml_child(reaction, name);
        if (!sbml_child(list, "speciesReference")) {
            continue;
        }
        pugi::xml_node list_copy = copy.append_child(name);
        for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
            pugi::xml_node reference_copy = list_copy.append_child("speciesReference");
            for (const char* attribute : reference_fields) {
                if (const pugi::xml_attribute value = reference.attribute(attribute)) {
                    reference_copy.append_copy(value);
                }
            }
        }
    }
}

// Gathers the small pieces of a print for one append: an append of each would cost as much as the
// rest of the print.
class Print_buffer {
  public:
    explicit Print_buffer(std::string& text) : text_(text) {}
    ~Print_buffer() { flush(); }
    void put(const char* data, std::size_t size) {
        if (size_ + size > sizeof(buffer_)) {
            flush();
            if (size > sizeof(buffer_)) {
                text_.append(data, size);
                return;
            }
        }
        std::memcpy(buffer_ + size_, data, size);
        size_ += size;
    }
    void put(const char* data) { put(data, std::strlen(data)); }
    void put(char c) { put(&c, 1); }
    void tabs(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            put('\t');
        }
    }
    // Writes an attribute as pugixml does: "&", "<", '"' and control characters escaped.
    void attribute(const char* name, const char* value) {
        put(' ');
        put(name);
        put("=\"", 2);
        const char* plain = value;
        for (const char* at = value;; ++at) {
            const unsigned char c = static_cast<unsigned char>(*at);
            if (!escaped[c]) {
                continue;
            }
            put(plain, static_cast<std::size_t>(at - plain));
            plain = at + 1;
            if (c == '\0') {
                break;
            }
            if (c == '&') {
                put("&amp;", 5);
            } else if (c == '<') {
                put("&lt;", 4);
            } else if (c == '"') {
                put("&quot;", 6);
            } else {
                const char code[] = {'&', '#', static_cast<char>('0' + c / 10),
                                     static_cast<char>('0' + c % 10), ';'};
                put(code, sizeof(code));
            }
        }
        put('"');
    }
    void flush() {
        text_.append(buffer_, size_);
        size_ = 0;
    }

  private:
    static const std::array<bool, 256> escaped;
    std::string& text_;
    char buffer_[1024];
    std::size_t size_ = 0;
};

const std::array<bool, 256> Print_buffer::escaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 32; ++c) {
        table[c] = true;
    }
    table['&'] = true;
    table['<'] = true;
    table['"'] = true;
    return table;
}();

// The ids the records' elements hold, references the reader skipped included. Gathered on first
// use: only an id that XML does not allow asks for them.
class Record_ids {
  public:
    explicit Record_ids(const File_reading& reading) : reading_(reading) {}
    const std::set<std::string>& ids() {
        if (!gathered_) {
            for (int kind = 0; kind < 3; ++kind) {
                for (const Read_element& element : reading_.elements[kind]) {
                    for_each_id_attribute(element.node,
                                          [this](pugi::xml_attribute& id) { ids_.insert(id.value()); });
                }
            }
            gathered_ = true;
        }
        return ids_;
    }

  private:
    const File_reading& reading_;
    std::set<std::string> ids_;
    bool gathered_ = false;
};

// Gives the ids of a record's element that XML does not allow a stand-in that it does (each bad
// byte as "_xHH_", then a number where that is taken), so that the kept text is XML and a save
// that writes the element anew finds the ids as read. True when there was any.
bool stand_in_for_ids(const pugi::xml_node& element, Record_ids& record_ids,
                      std::map<std::string, std::string>& raw_ids) {
    bool any = false;
    for_each_id_attribute(element, [&](pugi::xml_attribute& attribute) {
        if (has_only_xml_characters(attribute.value())) {
            return;
        }
        std::string id = attribute.value();
        make_xml_id(id);
        any = true;
        const std::set<std::string>& taken = record_ids.ids();
        std::string stand_in = id;
        for (int n = 2; taken.count(stand_in) != 0 ||
                        (raw_ids.count(stand_in) != 0 && raw_ids.at(stand_in) != attribute.value());
             ++n) {
            stand_in = id + "_" + std::to_string(n);
        }
        raw_ids[stand_in] = attribute.value();
        attribute.set_value(stand_in.c_str());
    });
    return any;
}

// Writes the numbers of a record's element that XML does not allow as it has them (a control
// character among the blanks before one) as the numbers they read as: made XML character by
// character, they would read as another number.
bool write_numbers_as_read(const pugi::xml_node& element) {
    bool any = false;
    const auto fix = [&any](pugi::xml_attribute attribute) {
        if (attribute && !has_only_xml_characters(attribute.value())) {
            attribute.set_value(exact_number_text(read_number(attribute.value())).c_str());
            any = true;
        }
    };
    for (const char* list : reference_lists) {
        for (const pugi::xml_node& reference : sbml_children(sbml_child(element, list), "speciesReference")) {
            fix(reference.attribute("stoichiometry"));
        }
    }
    for (const pugi::xml_node& parameter :
         sbml_children(sbml_child(sbml_child(element, "kineticLaw"), "listOfParameters"), "parameter")) {
        fix(parameter.attribute("value"));
    }
    return any;
}

// The records of a file of another level, printed in place of bare elements that stand for them in
// the copy, one by one as the print reaches them: what a look at a record's element finds is then
// still at hand for its print. One whose copy is XML as it stands, nothing in it renamed, prints
// from the file's element through what a copy would keep of it; any other from a copy of its own,
// made XML as the copy of the whole file would make it, in the same order.
class Notes_only_records : public Stand_ins {
  public:
    Notes_only_records(const File_reading& reading, Kept_file& kept, std::vector<Kept_place> places[3])
        : reading_(reading), kept_(kept), places_(places), record_ids_(reading) {}

    // The bare element that stands for the element of kind at index in reading.
    void add(pugi::xml_node stand_in, int kind, std::size_t index) {
        stand_ins_.push_back({stand_in, kind, index});
    }

    Result print(const pugi::xml_node& node, unsigned depth, std::string& text) override {
        if (next_ == stand_ins_.size() || stand_ins_[next_].node != node) {
            return failed;
        }
        const Stand_in& at = stand_ins_[next_++];
        const pugi::xml_node element = reading_.elements[at.kind][at.index].node;
        Prefixes::Declarations declarations;
        if (copy_is_xml(element, at.kind, declarations)) {
            print_kept(element, at.kind, declarations, depth, text);
            return printed;
        }
        pugi::xml_document document;
        pugi::xml_node copy = document.append_child(record_names[at.kind]);
        copy_notes_only(copy, element, record_names[at.kind]);
        if (at.kind == kind_reaction) {
            copy_references(copy, element);
        }
        declare_used_prefixes(copy, element);
        const bool ids = stand_in_for_ids(copy, record_ids_, kept_.raw_ids);
        const bool numbers = write_numbers_as_read(copy);
        const bool made_xml = make_tree_xml(copy);
        places_[at.kind][at.index].repaired = made_xml || ids || numbers;
        // The pass over the rest of the copy that sees to attributes made twice.
        if (made_xml) {
            kept_.repaired_outside = make_tree_xml(copy) || kept_.repaired_outside;
        }
        Instruction_finder finder;
        if (too_deep(copy, depth + 1) || !copy.traverse(finder)) {
            return failed;
        }
        String_writer writer(text);
        copy.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
        return printed;
    }

  private:
    class Instruction_finder : public pugi::xml_tree_walker {
      public:
        bool for_each(pugi::xml_node& node) override { return node.type() != pugi::node_pi; }
    };

    // Whether the copy of element would be XML as it stands, nothing in it renamed, nothing in it
    // that a print piece by piece does not take; declarations gets the prefixes it would declare.
    static bool copy_is_xml(const pugi::xml_node& element, int kind, Prefixes::Declarations& declarations) {
        const char* local = record_names[kind];
        const char* kept[8];
        std::size_t kept_count = 0;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (!kept_in_notes_only(local, name)) {
                continue;
            }
            for (std::size_t i = 0; i < kept_count; ++i) {
                if (std::strcmp(kept[i], name) == 0) {
                    return false;
                }
            }
            if (kept_count == 8 || !has_only_xml_characters(attribute.value())) {
                return false;
            }
            kept[kept_count++] = name;
        }
        Prefixes prefixes;
        // The notes' children lie five levels below the document in the copy.
        Xml_look look(&prefixes, 6, false);
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            const char* name = sbml_local_name(child);
            if (!is_note(name)) {
                continue;
            }
            if (std::strcmp(name, child.name()) != 0 || !node_is_xml(child)) {
                return false;
            }
            prefixes.look(child);
            if (!child.traverse(look)) {
                return false;
            }
        }
        if (kind == kind_reaction) {
            for (const char* list : reference_lists) {
                for (const pugi::xml_node& reference :
                     sbml_children(sbml_child(element, list), "speciesReference")) {
                    for (const char* field : reference_fields) {
                        if (!has_only_xml_characters(reference.attribute(field).value())) {
                            return false;
                        }
                    }
                }
            }
        }
        return prefixes.find(element, true, declarations);
    }

    // What pugixml prints for the copy of element, from element itself.
    static void print_kept(const pugi::xml_node& element, int kind,
                           const Prefixes::Declarations& declarations, unsigned depth, std::string& text) {
        const char* local = record_names[kind];
        Print_buffer out(text);
        out.tabs(depth);
        out.put('<');
        out.put(local);
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            if (kept_in_notes_only(local, attribute.name())) {
                out.attribute(attribute.name(), attribute.value());
            }
        }
        for (const auto& declaration : declarations) {
            out.attribute(declaration.first.c_str(), declaration.second.value());
        }
        bool open = false;
        const auto open_tag = [&] {
            if (!open) {
                out.put(">\n", 2);
                open = true;
            }
        };
        String_writer writer(text);
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (is_note(sbml_local_name(child))) {
                open_tag();
                out.flush();
                child.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth + 1);
            }
        }
        if (kind == kind_reaction) {
            for (const char* name : reference_lists) {
                const pugi::xml_node list = sbml_child(element, name);
                if (!sbml_child(list, "speciesReference")) {
                    continue;
                }
                open_tag();
                out.tabs(depth + 1);
                out.put('<');
                out.put(name);
                out.put(">\n", 2);
                for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
                    out.tabs(depth + 2);
                    out.put("<speciesReference");
                    for (const char* field : reference_fields) {
                        if (const pugi::xml_attribute value = reference.attribute(field)) {
                            out.attribute(field, value.value());
                        }
                    }
                    out.put(" />\n", 4);
                }
                out.tabs(depth + 1);
                out.put("</", 2);
                out.put(name);
                out.put(">\n", 2);
            }
        }
        if (open) {
            out.tabs(depth);
            out.put("</", 2);
            out.put(local);
            out.put(">\n", 2);
        } else {
            out.put(" />\n", 4);
        }
    }

    struct Stand_in {
        pugi::xml_node node;
        int kind = 0;
        std::size_t index = 0;
    };
    const File_reading& reading_;
    Kept_file& kept_;
    std::vector<Kept_place>* places_;
    Record_ids record_ids_;
    std::vector<Stand_in> stand_ins_;
    std::size_t next_ = 0;
};

// Records of a file kept whole whose copy need not be made: they print as the file's element.
class File_stand_ins : public Stand_ins {
  public:
    // Whether element prints as its copy would, nothing in it to make XML; then stand_in prints in
    // its place.
    bool add(const pugi::xml_node& element, pugi::xml_node stand_in) {
        // The records' children lie four levels below the document.
        Xml_look look(nullptr, 5, true);
        if (!node_is_xml(element) || !const_cast<pugi::xml_node&>(element).traverse(look)) {
            return false;
        }
        at_[stand_in.internal_object()] = element;
        return true;
    }

    Result print(const pugi::xml_node& node, unsigned depth, std::string& text) override {
        const auto found = at_.find(node.internal_object());
        if (found == at_.end()) {
            return none;
        }
        String_writer writer(text);
        found->second.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
        return printed;
    }

  private:
    std::unordered_map<const void*, pugi::xml_node> at_;
};

// A document of what a file of another level keeps: its model's notes and annotations, and the
// records read with theirs, under the Level 2 header. The records' copies do not declare their
// prefixes yet; with records given, bare elements stand for them all.
void build_notes_only(pugi::xml_document& copy, const pugi::xml_node& sbml, const File_reading& reading,
                      Notes_only_records* records) {
    pugi::xml_node root = copy.append_child("sbml");
    set_header(root);
    const pugi::xml_node model = sbml_child(sbml, "model");
    pugi::xml_node model_copy = root.append_child("model");
    copy_notes_only(model_copy, model, "model");
    declare_used_prefixes(model_copy, model);
    for (int kind = 0; kind < 3; ++kind) {
        if (!reading.lists[kind]) {
            continue;
        }
        pugi::xml_node list = model_copy.append_child(record_list_names[kind]);
        for (std::size_t i = 0; i < reading.elements[kind].size(); ++i) {
            const pugi::xml_node element = reading.elements[kind][i].node;
            pugi::xml_node record = list.append_child(record_names[kind]);
            if (records != nullptr) {
                records->add(record, kind, i);
                continue;
            }
            copy_notes_only(record, element, record_names[kind]);
            if (kind == kind_reaction) {
                copy_references(record, element);
            }
        }
    }
}

// The copy of node's children into copy, down to the lists of records, where stand_ins, when
// given, takes the place of the records that need no copy.
void copy_children(pugi::xml_node copy, const pugi::xml_node& node, std::size_t depth,
                   const File_reading& reading, File_stand_ins* stand_ins, std::vector<bool> standing[3]) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        int kind = -1;
        for (int k = 0; k < 3 && depth == 2; ++k) {
            kind = reading.lists[k] && child == reading.lists[k] ? k : kind;
        }
        const bool above_lists = (depth == 0 && child == sbml_child(node, "sbml")) ||
                                 (depth == 1 && child == sbml_child(node, "model"));
        if (!above_lists && kind < 0) {
            copy.append_copy(child);
            continue;
        }
        pugi::xml_node inner = copy.append_child(child.name());
        for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            inner.append_copy(attribute);
        }
        if (above_lists) {
            copy_children(inner, child, depth + 1, reading, stand_ins, standing);
            continue;
        }
        // The records by their place among the list's elements.
        std::vector<std::size_t> records(element_count(child), reading.elements[kind].size());
        for (std::size_t i = 0; i < reading.elements[kind].size(); ++i) {
            records[reading.elements[kind][i].index] = i;
        }
        standing[kind].assign(reading.elements[kind].size(), false);
        std::size_t index = 0;
        for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) {
                inner.append_copy(item);
                continue;
            }
            const std::size_t record = records[index++];
            if (stand_ins != nullptr && record < standing[kind].size()) {
                pugi::xml_node stand_in = inner.append_child(item.name());
                if (stand_ins->add(item, stand_in)) {
                    standing[kind][record] = true;
                    continue;
                }
                inner.remove_child(stand_in);
            }
            inner.append_copy(item);
        }
    }
}

// make_tree_xml over node (the document, at depth 0) less the records' elements that a pass over
// each found XML already: already_xml has a flag for each element child of the list of each kind.
bool make_xml_outside_records(pugi::xml_node node, std::size_t depth, const pugi::xml_node lists[3],
                              const std::vector<bool> already_xml[3]) {
    // The lists lie three levels down: below the document, sbml and model.
    if (depth < 3) {
        bool changed = make_node_xml(node);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            changed = make_xml_outside_records(child, depth + 1, lists, already_xml) || changed;
        }
        return changed;
    }
    int kind = -1;
    for (int k = 0; k < 3; ++k) {
        kind = lists[k] && node == lists[k] ? k : kind;
    }
    if (kind < 0) {
        return make_tree_xml(node);
    }
    bool changed = make_node_xml(node);
    std::size_t index = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const bool element = child.type() == pugi::node_element;
        if (!element || index >= already_xml[kind].size() || !already_xml[kind][index]) {
            changed = make_tree_xml(child) || changed;
        }
        index += element ? 1 : 0;
    }
    return changed;
}

// The element child of parent at index, null past the last.
pugi::xml_node element_at(const pugi::xml_node& parent, std::size_t index) {
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_element && index-- == 0) {
            return child;
        }
    }
    return pugi::xml_node();
}

// The element children of parent, so that a walk over a list finds each in one step.
std::vector<pugi::xml_node> element_children(const pugi::xml_node& parent) {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node& child : parent.children()) {
        if (child.type() == pugi::node_element) {
            children.push_back(child);
        }
    }
    return children;
}

// One try at the print: with stand_ins, records that need no copy of their own print from the
// file's elements, and the print fails where the copy could not be printed piece by piece.
bool print_copy(const pugi::xml_document& document, Keep_scope scope, const File_reading& reading,
                bool stand_ins, Kept_file& kept, std::vector<Kept_place> places[3], std::string& printed,
                Outline_element& root, const Outline_element*& model) {
    const bool notes_only = scope == Keep_scope::notes_only;
    const pugi::xml_node sbml = sbml_child(document, "sbml");
    for (int kind = 0; kind < 3; ++kind) {
        places[kind].assign(reading.elements[kind].size(), Kept_place());
    }
    pugi::xml_document copy;
    Notes_only_records notes_records(reading, kept, places);
    File_stand_ins file_stand_ins;
    std::vector<bool> standing[3];
    if (notes_only) {
        build_notes_only(copy, sbml, reading, stand_ins ? &notes_records : nullptr);
        for (int kind = 0; kind < 3 && stand_ins; ++kind) {
            standing[kind].assign(reading.elements[kind].size(), true);
        }
    } else {
        copy_children(copy, document, 0, reading, stand_ins ? &file_stand_ins : nullptr, standing);
        drop_blank_texts(copy);
        pugi::xml_node copy_sbml = sbml_child(copy, "sbml");
        if (!copy_sbml.attribute("level")) {
            for (const char* name : {"xmlns", "level", "version"}) {
                copy_sbml.remove_attribute(name);
            }
            copy_sbml.prepend_attribute("version") = "1";
            copy_sbml.prepend_attribute("level") = "2";
            copy_sbml.prepend_attribute("xmlns") = "http://www.sbml.org/sbml/level2";
        }
    }
    const pugi::xml_node copy_model = sbml_child(sbml_child(copy, "sbml"), "model");
    // A stand-in may equal no id the records' elements hold, references the reader skipped included.
    Record_ids record_ids(reading);
    pugi::xml_node copied_lists[3];
    std::vector<bool> already_xml[3];
    bool standing_any = false;
    for (int kind = 0; kind < 3; ++kind) {
        if (!reading.lists[kind]) {
            continue;
        }
        const pugi::xml_node list = notes_only ? copy_model.child(record_list_names[kind])
                                               : element_at(copy_model, element_index(reading.lists[kind]));
        const std::vector<pugi::xml_node> items = element_children(list);
        copied_lists[kind] = list;
        already_xml[kind].assign(items.size(), false);
        for (std::size_t i = 0; i < reading.elements[kind].size(); ++i) {
            const Read_element& element = reading.elements[kind][i];
            const std::size_t index = notes_only ? i : element.index;
            const pugi::xml_node copied = index < items.size() ? items[index] : pugi::xml_node();
            const bool stands = i < standing[kind].size() && standing[kind][i];
            standing_any = standing_any || stands;
            // Nothing to make XML: the repairs below would leave it as it is.
            if (stands || (copied && is_copy_xml(copied, element.node, notes_only))) {
                already_xml[kind][index] = true;
                continue;
            }
            if (notes_only && copied) {
                declare_used_prefixes(copied, element.node);
            }
            const bool ids = stand_in_for_ids(copied, record_ids, kept.raw_ids);
            const bool numbers = write_numbers_as_read(copied);
            const bool made_xml = make_tree_xml(copied);
            places[kind][i].repaired = made_xml || ids || numbers;
            // One made XML here can hold an attribute twice now (its name made XML equals
            // another's): the pass over the whole copy sees to that.
            if (index < items.size() && !made_xml) {
                already_xml[kind][index] = true;
            }
        }
    }
    kept.repaired_outside = make_xml_outside_records(copy.root(), 0, copied_lists, already_xml);
    Stand_ins* printing = nullptr;
    if (standing_any) {
        printing = notes_only ? static_cast<Stand_ins*>(&notes_records) : &file_stand_ins;
    }
    if (!print_with_outline(copy, record_depth, printed, root, printing)) {
        if (standing_any) {
            return false;
        }
        String_writer writer(printed);
        const bool deep = too_deep(copy, 0);
        copy.save(writer, "\t", (deep ? pugi::format_raw : pugi::format_indent) | pugi::format_no_declaration,
                  pugi::encoding_utf8);
        if (!outline_xml(printed, record_depth, root)) {
            return false;
        }
    }
    const std::size_t model_index = element_index(copy_model);
    if (model_index >= root.children.size() || root.children[model_index].name != copy_model.name() ||
        !outline_matches(root.children[model_index], copy_model)) {
        return false;
    }
    model = &root.children[model_index];
    return true;
}

} // namespace

bool print_kept_copy(const pugi::xml_document& document, Keep_scope scope, const File_reading& reading,
                     Kept_file& kept, std::vector<Kept_place> places[3], std::string& printed,
                     Outline_element& root, const Outline_element*& model) {
    const std::size_t start = printed.size();
    if (print_copy(document, scope, reading, true, kept, places, printed, root, model)) {
        return true;
    }
    // Again with a whole copy, as anything the piecewise print does not take is printed.
    printed.resize(start);
    kept.raw_ids.clear();
    kept.repaired_outside = false;
    return print_copy(document, scope, reading, false, kept, places, printed, root, model);
}
