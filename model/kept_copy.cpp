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
#include <unordered_set>
#include <utility>

namespace {

// A copy made from part of an element loses the namespace declarations of the elements around it
// that the writer does not write back: the copy declares the prefixes it uses itself. Looked up by
// their names, however many a record uses.
class Prefixes {
  public:
    using Declarations = std::vector<std::pair<std::string, const char*>>; // names and values

    // Takes the prefixes of node's name and attributes.
    void look(const pugi::xml_node& node) {
        use(node.name());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (std::strncmp(name, "xmlns:", 6) == 0) {
                declared_.insert(name + 6);
            } else {
                use(name);
            }
        }
    }
    // The declarations of the prefixes used but not declared, each the nearest at original or
    // above; false when check is set and the value of one is not what XML allows.
    bool find(const pugi::xml_node& original, bool check, Declarations& found) const {
        // Most records use a prefix or two: a look up for each costs less than the bindings.
        const bool few = used_.size() <= 4;
        const Namespace_bindings bindings(few ? pugi::xml_node() : original);
        for (const std::string_view& prefix : used_) {
            if (prefix == "xml" || declared_.count(prefix) != 0) {
                continue;
            }
            const std::string declaration = "xmlns:" + std::string(prefix);
            const char* value = nullptr;
            for (pugi::xml_node node = original; few && node && value == nullptr; node = node.parent()) {
                value = node.attribute(declaration.c_str()).as_string(nullptr);
            }
            value = few ? value : bindings.uri(prefix);
            if (value != nullptr) {
                if (check && !has_only_xml_characters(value)) {
                    return false;
                }
                found.emplace_back(declaration, value);
            }
        }
        return true;
    }

  private:
    void use(const char* name) {
        if (const char* colon = std::strchr(name, ':')) {
            const std::string_view prefix(name, static_cast<std::size_t>(colon - name));
            if (seen_.insert(prefix).second) {
                used_.push_back(prefix);
            }
        }
    }

    std::vector<std::string_view> used_; // in the order first used
    std::unordered_set<std::string_view> seen_;
    std::unordered_set<std::string_view> declared_;
};

void declare(pugi::xml_node copy, const Prefixes::Declarations& declarations) {
    for (const auto& declaration : declarations) {
        copy.append_attribute(declaration.first.c_str()) = declaration.second;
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

// Looks over a record's element in the file, its top left out, for a print that takes it for its
// copy: whether every node is what XML allows as it stands (as make_tree_xml would leave it), and
// holds nothing the print piece by piece does not take (an instruction, nesting too deep to indent)
// nor, for a copy without blank texts, a blank text. Stops at the first that fails.
class Xml_look : public pugi::xml_tree_walker {
  public:
    // level: of the top's children below the document in the copy.
    Xml_look(Prefixes* prefixes, std::size_t level, bool blanks)
        : prefixes_(prefixes), level_(level), blanks_(blanks) {}
    bool for_each(pugi::xml_node& node) override {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_pi || level_ + depth() > deepest_indent || !node_is_xml(node) ||
            (blanks_ && is_blank_text(node))) {
            return false;
        }
        if (prefixes_ != nullptr && type == pugi::node_element) {
            prefixes_->look(node);
        }
        return true;
    }

  private:
    Prefixes* prefixes_;
    std::size_t level_;
    bool blanks_;
};

bool is_note(const char* local) {
    return local != nullptr && is_one_of(local, {"notes", "annotation"});
}

// The copy is written under the Level 2 header: its names lose the prefix of the other level.
// scope: of element's children.
void copy_notes_only(pugi::xml_node copy, const Child_scope& scope, const char* local) {
    const pugi::xml_node& element = scope.parent();
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (kept_in_notes_only(local, attribute.name())) {
            copy.append_copy(attribute);
        }
    }
    for (const pugi::xml_node& child : element.children()) {
        // The namespace only for the names that count.
        const char* name = is_note(local_name(child.name())) ? scope.sbml_local_name(child) : nullptr;
        if (is_note(name)) {
            copy.append_copy(child).set_name(name);
        }
    }
}

// The unit definition the flux unit is read from, as a file of another level keeps it (kept_file.h),
// alone in its list. Each part declares the prefixes it uses before the next is added: a unit's
// notes may use a prefix the unit's element declares.
void copy_flux_unit(pugi::xml_node model_copy, const pugi::xml_node& model) {
    const pugi::xml_node definition = flux_unit_definition(model);
    if (!definition.attribute("id")) {
        return;
    }
    pugi::xml_node copy = model_copy.append_child("listOfUnitDefinitions").append_child("unitDefinition");
    copy_notes_only(copy, Child_scope(definition), "unitDefinition");
    declare_used_prefixes(copy, definition);
    if (!units_fit_level2(definition)) {
        return;
    }
    pugi::xml_node list = copy.append_child("listOfUnits");
    std::string exponent;
    for (const pugi::xml_node& unit : sbml_children(sbml_child(definition, "listOfUnits"), "unit")) {
        pugi::xml_node unit_copy = list.append_child("unit");
        copy_notes_only(unit_copy, Child_scope(unit), "unit");
        pugi::xml_attribute power = unit_copy.attribute("exponent");
        if (power && level2_exponent(power.value(), exponent) && exponent != power.value()) {
            power.set_value(exponent.c_str());
        }
        declare_used_prefixes(unit_copy, unit);
    }
}

const char* const reference_lists[] = {"listOfReactants", "listOfProducts"};
const char* const reference_fields[] = {"species", "stoichiometry"};

// The species references of a reaction as the reader takes them, their species and stoichiometry:
// with them, the copy holds every field the record was read with, and a save need not write them.
void copy_references(pugi::xml_node copy, const Child_scope& reaction) {
    for (const char* name : reference_lists) {
        const Child_scope list = reaction.inner(reaction.child(name));
        if (!list.child("speciesReference")) {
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

// What the copy of a record's element of another level holds: its notes, and a reaction's species
// references.
void copy_record_of_another_level(pugi::xml_node copy, const Child_scope& element, int kind) {
    copy_notes_only(copy, element, record_names[kind]);
    if (kind == kind_reaction) {
        copy_references(copy, element);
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

// Writes a number that XML does not allow as it stands (a control character among the blanks before
// it) as the number it reads as: made XML character by character, it would read as another number,
// or as none. True when it did.
bool write_number_as_read(pugi::xml_attribute attribute) {
    if (!attribute || has_only_xml_characters(attribute.value())) {
        return false;
    }
    attribute.set_value(exact_number_text(read_number(attribute.value())).c_str());
    return true;
}

// The same for the numbers of a record's element.
bool write_numbers_as_read(const pugi::xml_node& element) {
    bool any = false;
    const auto fix = [&any](pugi::xml_attribute attribute) { any = write_number_as_read(attribute) || any; };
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

// The records, printed in place of bare elements that stand for them in the copy, one by one as the
// print reaches them: what a look at a record's element finds is then still at hand for its print,
// and the element is walked once. One whose copy would be XML as it stands (for another level,
// nothing in it renamed either) prints from the file's element (through what a copy would keep of
// it); any other from a copy of its own, made XML as the copy of the whole file would make it, in
// the same order.
class Record_prints : public Stand_ins {
  public:
    Record_prints(Keep_scope scope, const File_reading& reading, Kept_file& kept,
                  std::vector<Kept_place> places[3])
        : notes_only_(scope == Keep_scope::notes_only), reading_(reading), kept_(kept), places_(places),
          record_ids_(reading), list_scopes_{Child_scope(reading.lists[0]), Child_scope(reading.lists[1]),
                                             Child_scope(reading.lists[2])} {}

    // The bare element that stands for the element of kind at index in reading.
    void add(pugi::xml_node stand_in, int kind, std::size_t index) {
        stand_ins_.push_back({stand_in, kind, index});
    }
    // Whether the print met every bare element.
    bool all_printed() const { return next_ == stand_ins_.size(); }

    // The print meets the bare elements in the order they were added, among others at their depth.
    Result print(const pugi::xml_node& node, unsigned depth, std::string& text) override {
        if (next_ == stand_ins_.size() || stand_ins_[next_].node != node) {
            return none;
        }
        const Stand_in& at = stand_ins_[next_++];
        const pugi::xml_node element = reading_.elements[at.kind][at.index].node;
        // The level below the document of the record's children in the copy.
        const std::size_t level = depth + 2;
        const Child_scope scope = list_scopes_[at.kind].inner(element);
        if (notes_only_ && copy_is_xml(scope, at.kind, level, parts_)) {
            print_kept(parts_, at.kind, depth, text);
            return printed;
        }
        String_writer writer(text);
        if (!notes_only_ && prints_as_copy(element, level)) {
            element.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
            return printed;
        }
        // A copy of its own, made XML.
        pugi::xml_document document;
        pugi::xml_node copy;
        if (notes_only_) {
            copy = document.append_child(record_names[at.kind]);
            copy_record_of_another_level(copy, scope, at.kind);
            declare_used_prefixes(copy, element);
        } else {
            copy = document.append_copy(element);
            drop_blank_texts(copy);
        }
        const bool ids = stand_in_for_ids(copy, record_ids_, kept_.raw_ids);
        const bool numbers = write_numbers_as_read(copy);
        const bool made_xml = make_tree_xml(copy);
        places_[at.kind][at.index].repaired = made_xml || ids || numbers;
        // The pass over the rest of the copy that sees to attributes made twice.
        if (made_xml) {
            kept_.repaired_outside = make_tree_xml(copy) || kept_.repaired_outside;
        }
        if (too_deep(copy, depth + 1) || has_instruction(copy)) {
            return failed;
        }
        copy.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth);
        return printed;
    }

  private:
    // What the copy of a record's element of another level keeps, as the element holds it.
    struct Kept_parts {
        struct Reference {
            const char* species;       // null without
            const char* stoichiometry; // null without
        };
        std::vector<std::pair<const char*, const char*>> attributes; // names and values
        std::vector<pugi::xml_node> notes;                           // notes and annotations
        bool listed[2] = {false, false};                             // by reference_lists
        std::vector<Reference> references[2];
        Prefixes::Declarations declarations;
    };

    // Whether the copy of a record's element of a file kept whole would print as element does: XML
    // as it stands, without blank texts and nothing in it that a print piece by piece does not take.
    static bool prints_as_copy(const pugi::xml_node& element, std::size_t level) {
        Xml_look look(nullptr, level, true);
        return node_is_xml(element) && const_cast<pugi::xml_node&>(element).traverse(look);
    }

    // Whether the copy of a record's element of another level would be XML as it stands, nothing in
    // it renamed, nothing in it that a print piece by piece does not take; parts gets what it keeps.
    static bool copy_is_xml(const Child_scope& scope, int kind, std::size_t level, Kept_parts& parts) {
        const pugi::xml_node& element = scope.parent();
        const char* local = record_names[kind];
        parts.attributes.clear();
        parts.notes.clear();
        parts.declarations.clear();
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (!kept_in_notes_only(local, name)) {
                continue;
            }
            for (const auto& other : parts.attributes) {
                if (std::strcmp(other.first, name) == 0) {
                    return false;
                }
            }
            if (!has_only_xml_characters(attribute.value())) {
                return false;
            }
            parts.attributes.emplace_back(name, attribute.value());
        }
        Prefixes prefixes;
        Xml_look look(&prefixes, level + 1, false);
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            const char* name = is_note(local_name(child.name())) ? scope.sbml_local_name(child) : nullptr;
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
            parts.notes.push_back(child);
        }
        for (int side = 0; side < 2; ++side) {
            parts.references[side].clear();
            const Child_scope list =
                scope.inner(kind == kind_reaction ? scope.child(reference_lists[side]) : pugi::xml_node());
            parts.listed[side] = static_cast<bool>(list.child("speciesReference"));
            for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
                // The first of each name, as pugixml finds it.
                Kept_parts::Reference fields{nullptr, nullptr};
                for (pugi::xml_attribute attribute = reference.first_attribute(); attribute;
                     attribute = attribute.next_attribute()) {
                    const char* name = attribute.name();
                    const char** field = std::strcmp(name, reference_fields[0]) == 0   ? &fields.species
                                         : std::strcmp(name, reference_fields[1]) == 0 ? &fields.stoichiometry
                                                                                       : nullptr;
                    if (field != nullptr && *field == nullptr) {
                        if (!has_only_xml_characters(attribute.value())) {
                            return false;
                        }
                        *field = attribute.value();
                    }
                }
                parts.references[side].push_back(fields);
            }
        }
        return prefixes.find(element, true, parts.declarations);
    }

    // What pugixml prints for the copy of a record's element of kind, from what it keeps.
    static void print_kept(const Kept_parts& parts, int kind, unsigned depth, std::string& text) {
        const char* local = record_names[kind];
        Print_buffer out(text);
        out.tabs(depth);
        out.put('<');
        out.put(local);
        for (const auto& attribute : parts.attributes) {
            out.attribute(attribute.first, attribute.second);
        }
        for (const auto& declaration : parts.declarations) {
            out.attribute(declaration.first.c_str(), declaration.second);
        }
        const bool children = !parts.notes.empty() || parts.listed[0] || parts.listed[1];
        if (!children) {
            out.put(" />\n", 4);
            return;
        }
        out.put(">\n", 2);
        out.flush();
        String_writer writer(text);
        for (const pugi::xml_node& note : parts.notes) {
            note.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, depth + 1);
        }
        for (int side = 0; side < 2; ++side) {
            if (!parts.listed[side]) {
                continue;
            }
            const char* name = reference_lists[side];
            out.tabs(depth + 1);
            out.put('<');
            out.put(name);
            out.put(">\n", 2);
            for (const Kept_parts::Reference& reference : parts.references[side]) {
                out.tabs(depth + 2);
                out.put("<speciesReference");
                if (reference.species != nullptr) {
                    out.attribute(reference_fields[0], reference.species);
                }
                if (reference.stoichiometry != nullptr) {
                    out.attribute(reference_fields[1], reference.stoichiometry);
                }
                out.put(" />\n", 4);
            }
            out.tabs(depth + 1);
            out.put("</", 2);
            out.put(name);
            out.put(">\n", 2);
        }
        out.tabs(depth);
        out.put("</", 2);
        out.put(local);
        out.put(">\n", 2);
    }

    struct Stand_in {
        pugi::xml_node node;
        int kind = 0;
        std::size_t index = 0;
    };
    bool notes_only_;
    const File_reading& reading_;
    Kept_file& kept_;
    std::vector<Kept_place>* places_;
    Record_ids record_ids_;
    std::vector<Stand_in> stand_ins_;
    std::size_t next_ = 0;
    Kept_parts parts_;           // of the record printed last, kept for its room
    Child_scope list_scopes_[3]; // of the records' lists, by kind
};

// A document of what a file of another level keeps: its model's notes and annotations, the unit
// definition of the flux unit, and the records read with theirs, under the Level 2 header. The records'
// copies do not declare their prefixes yet; with records given, bare elements stand for them all.
void build_notes_only(pugi::xml_document& copy, const pugi::xml_node& sbml, const File_reading& reading,
                      Record_prints* records) {
    pugi::xml_node root = copy.append_child("sbml");
    set_header(root);
    const pugi::xml_node model = sbml_child(sbml, "model");
    pugi::xml_node model_copy = root.append_child("model");
    copy_notes_only(model_copy, Child_scope(model), "model");
    declare_used_prefixes(model_copy, model);
    copy_flux_unit(model_copy, model);
    for (int kind = 0; kind < 3; ++kind) {
        if (!reading.lists[kind]) {
            continue;
        }
        pugi::xml_node list = model_copy.append_child(record_list_names[kind]);
        const Child_scope list_scope(reading.lists[kind]);
        for (std::size_t i = 0; i < reading.elements[kind].size(); ++i) {
            const pugi::xml_node element = reading.elements[kind][i].node;
            pugi::xml_node record = list.append_child(record_names[kind]);
            if (records != nullptr) {
                records->add(record, kind, i);
                continue;
            }
            copy_record_of_another_level(record, list_scope.inner(element), kind);
        }
    }
}

// The copy of node's children into copy, down to the lists of records, where with records given,
// bare elements stand for the records read.
void copy_children(pugi::xml_node copy, const pugi::xml_node& node, std::size_t depth,
                   const File_reading& reading, Record_prints* records) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        int kind = -1;
        for (int k = 0; k < 3 && depth == 2; ++k) {
            kind = reading.lists[k] && child == reading.lists[k] ? k : kind;
        }
        const bool above_lists = (depth == 0 && child == sbml_child(node, "sbml")) ||
                                 (depth == 1 && child == sbml_child(node, "model"));
        if (records == nullptr || (!above_lists && kind < 0)) {
            copy.append_copy(child);
            continue;
        }
        pugi::xml_node inner = copy.append_child(child.name());
        for (pugi::xml_attribute attribute = child.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            inner.append_copy(attribute);
        }
        if (above_lists) {
            copy_children(inner, child, depth + 1, reading, records);
            continue;
        }
        // The records by their place among the list's elements.
        const std::vector<Read_element>& elements = reading.elements[kind];
        std::vector<std::size_t> read(element_count(child), elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            read[elements[i].index] = i;
        }
        std::size_t index = 0;
        for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling()) {
            const bool element = item.type() == pugi::node_element;
            if (element && read[index] < elements.size()) {
                records->add(inner.append_child(item.name()), kind, read[index]);
            } else {
                inner.append_copy(item);
            }
            index += element ? 1 : 0;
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

// Whether the file's lists of records come in the order of their kinds, as the copy makes its
// records XML: then the print, which meets them in the file's order, may make them XML on its way.
bool lists_in_order(const File_reading& reading) {
    std::size_t last = 0;
    for (const pugi::xml_node& list : reading.lists) {
        if (!list) {
            continue;
        }
        const std::size_t index = element_index(list);
        if (index < last) {
            return false;
        }
        last = index;
    }
    return true;
}

// How a try at the print ended.
enum class Print_end { printed, failed, again_whole };

// One try at the print: with stand_ins, the records print one by one as the print reaches them, and
// the print ends to be made again from a whole copy where that could not be printed piece by piece.
Print_end print_copy(const pugi::xml_document& document, Keep_scope scope, const File_reading& reading,
                     bool stand_ins, Kept_file& kept, std::vector<Kept_place> places[3], std::string& printed,
                     Outline_element& root, const Outline_element*& model) {
    const bool notes_only = scope == Keep_scope::notes_only;
    const pugi::xml_node sbml = sbml_child(document, "sbml");
    for (int kind = 0; kind < 3; ++kind) {
        places[kind].assign(reading.elements[kind].size(), Kept_place());
    }
    Record_prints records(scope, reading, kept, places);
    Record_prints* printing = stand_ins && (notes_only || lists_in_order(reading)) ? &records : nullptr;
    pugi::xml_document copy;
    if (notes_only) {
        build_notes_only(copy, sbml, reading, printing);
    } else {
        copy_children(copy, document, 0, reading, printing);
        drop_blank_texts(copy);
        pugi::xml_node copy_sbml = sbml_child(copy, "sbml");
        // The level the reader took: made XML otherwise, the next load would find no Level 2.
        kept.repaired_outside = write_number_as_read(copy_sbml.attribute("level")) || kept.repaired_outside;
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
            // The print sees to the records it prints.
            if (printing != nullptr && index < items.size()) {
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
        // An element read past for its id takes the stand-ins of the record it stands behind: made
        // XML on its own, its id could become another, which the next load would read.
        bool stood_in = false;
        for (const Read_element& element : notes_only ? std::vector<Read_element>() : reading.skipped[kind]) {
            if (element.index < items.size()) {
                stood_in = stand_in_for_ids(items[element.index], record_ids, kept.raw_ids) || stood_in;
            }
        }
        kept.repaired_outside = kept.repaired_outside || stood_in;
    }
    kept.repaired_outside =
        make_xml_outside_records(copy.root(), 0, copied_lists, already_xml) || kept.repaired_outside;
    if (!print_with_outline(copy, record_depth, printed, root, printing) ||
        (printing != nullptr && !printing->all_printed())) {
        if (printing != nullptr) {
            return Print_end::again_whole;
        }
        String_writer writer(printed);
        const bool deep = too_deep(copy, 0);
        copy.save(writer, "\t", (deep ? pugi::format_raw : pugi::format_indent) | pugi::format_no_declaration,
                  pugi::encoding_utf8);
        if (!outline_xml(printed, record_depth, root)) {
            return Print_end::failed;
        }
    }
    const std::size_t model_index = element_index(copy_model);
    if (model_index >= root.children.size() || root.children[model_index].name != copy_model.name() ||
        !outline_matches(root.children[model_index], copy_model)) {
        return printing != nullptr ? Print_end::again_whole : Print_end::failed;
    }
    model = &root.children[model_index];
    return Print_end::printed;
}

} // namespace

bool print_kept_copy(const pugi::xml_document& document, Keep_scope scope, const File_reading& reading,
                     Kept_file& kept, std::vector<Kept_place> places[3], std::string& printed,
                     Outline_element& root, const Outline_element*& model) {
    const std::size_t start = printed.size();
    const Print_end end = print_copy(document, scope, reading, true, kept, places, printed, root, model);
    if (end != Print_end::again_whole) {
        return end == Print_end::printed;
    }
    printed.resize(start);
    kept.raw_ids.clear();
    kept.repaired_outside = false;
    return print_copy(document, scope, reading, false, kept, places, printed, root, model) ==
           Print_end::printed;
}
