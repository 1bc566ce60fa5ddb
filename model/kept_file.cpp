#include "model/kept_file.h"

#include "model/kept_references.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// A copy made from part of an element loses the namespace declarations of the elements around it
// that the writer does not write back: the copy declares the prefixes it uses itself. Called for
// every record of a file of another level: most use no prefix or one, so a short list serves.
void declare_used_prefixes(pugi::xml_node copy, const pugi::xml_node& original) {
    std::vector<std::string_view> used;
    std::vector<std::string_view> declared;
    const auto add = [](std::vector<std::string_view>& to, std::string_view prefix) {
        if (std::find(to.begin(), to.end(), prefix) == to.end()) {
            to.push_back(prefix);
        }
    };
    const auto use = [&](const char* name) {
        if (const char* colon = std::strchr(name, ':')) {
            add(used, std::string_view(name, static_cast<std::size_t>(colon - name)));
        }
    };
    const auto look = [&](const pugi::xml_node& node) {
        use(node.name());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (std::strncmp(name, "xmlns:", 6) == 0) {
                add(declared, name + 6);
            } else {
                use(name);
            }
        }
    };
    look(copy);
    for (pugi::xml_node node = copy.first_child(); node; node = next_in_tree(node, copy)) {
        if (node.type() == pugi::node_element) {
            look(node);
        }
    }
    for (const std::string_view& prefix : used) {
        if (prefix == "xml" || std::find(declared.begin(), declared.end(), prefix) != declared.end()) {
            continue;
        }
        const std::string declaration = "xmlns:" + std::string(prefix);
        for (pugi::xml_node node = original; node; node = node.parent()) {
            if (const pugi::xml_attribute found = node.attribute(declaration.c_str())) {
                copy.append_attribute(declaration.c_str()) = found.value();
                break;
            }
        }
    }
}

} // namespace

// The attributes an element of another level keeps: those the reader takes, and metaid. Looked up
// for every attribute of every record of such a file: by the first letter, then the name.
bool kept_in_notes_only(const char* element, const char* attribute) {
    const auto is = [attribute](const char* name) { return std::strcmp(attribute, name) == 0; };
    const char first = element[0];
    switch (attribute[0]) {
    case 'i':
        return is("id");
    case 'm':
        return is("metaid");
    case 'n':
        return first != 'm' && is("name");
    case 'o':
        return first == 'c' && is("outside");
    case 'k':
        return (first == 's' || first == 'r') && is("kegg");
    case 'c':
        return first == 's' && is("compartment");
    case 'b':
        return first == 's' && is("boundaryCondition");
    case 'r':
        return first == 'r' && is("reversible");
    default:
        return false;
    }
}

namespace {

// The copy is written under the Level 2 header: its names lose the prefix of the other level.
void copy_notes_only(pugi::xml_node copy, const pugi::xml_node& element, const char* local) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        if (kept_in_notes_only(local, attribute.name())) {
            copy.append_copy(attribute);
        }
    }
    for (const pugi::xml_node& child : element.children()) {
        if (const char* name = sbml_local_name(child)) {
            if (is_one_of(name, {"notes", "annotation"})) {
                copy.append_copy(child).set_name(name);
            }
        }
    }
}

const char* const referrer_lists[] = {"listOfRules", "listOfInitialAssignments", "listOfEvents",
                                      "listOfConstraints"};

// The index of node among the element children of its parent.
std::size_t element_index(const pugi::xml_node& node) {
    std::size_t index = 0;
    for (pugi::xml_node at = node.previous_sibling(); at; at = at.previous_sibling()) {
        index += at.type() == pugi::node_element ? 1 : 0;
    }
    return index;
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

std::size_t element_count(const pugi::xml_node& parent) {
    std::size_t count = 0;
    for (const pugi::xml_node& child : parent.children()) {
        count += child.type() == pugi::node_element ? 1 : 0;
    }
    return count;
}

// Whether the outline of the model matches the tree's, element for element.
bool aligned(const Outline_element& outline, const pugi::xml_node& model) {
    if (element_count(model) != outline.children.size()) {
        return false;
    }
    std::size_t i = 0;
    for (const pugi::xml_node& child : model.children()) {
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

const Outline_element* first_named(const Outline_element& parent, std::string_view name) {
    for (const Outline_element& child : parent.children) {
        if (child.name == name) {
            return &child;
        }
    }
    return nullptr;
}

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
    for (const char* list : {"listOfReactants", "listOfProducts"}) {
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

// The species references of a reaction as the reader takes them, their species and stoichiometry:
// with them, the copy holds every field the record was read with, and a save need not write them.
void copy_references(pugi::xml_node copy, const pugi::xml_node& reaction) {
    for (const char* name : {"listOfReactants", "listOfProducts"}) {
        const pugi::xml_node list = sbml_child(reaction, name);
        if (!sbml_child(list, "speciesReference")) {
            continue;
        }
        pugi::xml_node list_copy = copy.append_child(name);
        for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
            pugi::xml_node reference_copy = list_copy.append_child("speciesReference");
            for (const char* attribute : {"species", "stoichiometry"}) {
                if (const pugi::xml_attribute value = reference.attribute(attribute)) {
                    reference_copy.append_copy(value);
                }
            }
        }
    }
}

// A document of what a file of another level keeps: its model's notes and annotations, and the
// records read with theirs, under the Level 2 header.
void build_notes_only(pugi::xml_document& copy, const pugi::xml_node& sbml, const File_reading& reading) {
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
        for (const Read_element& element : reading.elements[kind]) {
            pugi::xml_node record = list.append_child(record_names[kind]);
            copy_notes_only(record, element.node, record_names[kind]);
            if (kind == kind_reaction) {
                copy_references(record, element.node);
            }
            declare_used_prefixes(record, element.node);
        }
    }
}

// How the text ends its lines, and one level of its indentation as the line of the element at
// start (at depth) shows it.
void find_layout(const std::string& text, std::size_t start, unsigned depth, Kept_file& kept) {
    const std::size_t line_end = text.find('\n');
    if (line_end != std::string::npos && line_end > 0 && text[line_end - 1] == '\r') {
        kept.newline = "\r\n";
    }
    const std::size_t line = text.rfind('\n', start);
    if (line == std::string::npos || depth == 0) {
        return;
    }
    const std::string lead = text.substr(line + 1, start - line - 1);
    if (lead.empty()) {
        kept.indent.clear(); // a file that does not indent
        return;
    }
    if (lead.size() % depth != 0 || lead.find_first_not_of(lead[0]) != std::string::npos ||
        (lead[0] != ' ' && lead[0] != '\t')) {
        return;
    }
    kept.indent = lead.substr(0, lead.size() / depth);
}

} // namespace

std::shared_ptr<Kept_file> keep_file(const std::shared_ptr<const std::string>& text,
                                     const pugi::xml_document& document, Keep_scope scope,
                                     const File_reading& reading, std::vector<Kept_place> places[3],
                                     Math_names& names) {
    const pugi::xml_node sbml = sbml_child(document, "sbml");
    const pugi::xml_node model = sbml_child(sbml, "model");
    auto kept = std::make_shared<Kept_file>();
    Outline_element root;
    const Outline_element* model_outline = nullptr;
    const bool notes_only = scope == Keep_scope::notes_only;
    if (!notes_only && sbml.attribute("level") && outline_xml(*text, record_depth, root) &&
        root.name == sbml.name() && element_index(model) < root.children.size() &&
        root.children[element_index(model)].name == model.name() &&
        aligned(*(model_outline = &root.children[element_index(model)]), model)) {
        kept->text = text;
    } else {
        // pugixml's print of the document, every text made XML, read back the same way.
        pugi::xml_document copy;
        std::vector<bool> repaired[3];
        if (notes_only) {
            build_notes_only(copy, sbml, reading);
        } else {
            copy.reset(document);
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
        for (int kind = 0; kind < 3; ++kind) {
            if (!reading.lists[kind]) {
                continue;
            }
            const pugi::xml_node list = notes_only
                                            ? copy_model.child(record_list_names[kind])
                                            : element_at(copy_model, element_index(reading.lists[kind]));
            const std::vector<pugi::xml_node> items = element_children(list);
            copied_lists[kind] = list;
            already_xml[kind].assign(items.size(), false);
            std::size_t i = 0;
            for (const Read_element& element : reading.elements[kind]) {
                const std::size_t index = notes_only ? i : element.index;
                const pugi::xml_node copied = index < items.size() ? items[index] : pugi::xml_node();
                const bool ids = stand_in_for_ids(copied, record_ids, kept->raw_ids);
                const bool numbers = write_numbers_as_read(copied);
                const bool made_xml = make_tree_xml(copied);
                repaired[kind].push_back(made_xml || ids || numbers);
                // One made XML here can hold an attribute twice now (its name made XML equals
                // another's): the pass over the whole copy sees to that.
                if (index < items.size() && !made_xml) {
                    already_xml[kind][index] = true;
                }
                ++i;
            }
        }
        kept->repaired_outside = make_xml_outside_records(copy.root(), 0, copied_lists, already_xml);
        auto printed = std::make_shared<std::string>("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        // Room for about what the file holds (less for another level, which keeps only notes): a
        // print grown piece by piece copies itself over and over.
        printed->reserve(notes_only ? text->size() / 2 : text->size() + text->size() / 4);
        String_writer writer(*printed);
        const bool deep = too_deep(copy, 0);
        copy.save(writer, "\t", (deep ? pugi::format_raw : pugi::format_indent) | pugi::format_no_declaration,
                  pugi::encoding_utf8);
        const std::size_t model_index = element_index(copy_model);
        if (!outline_xml(*printed, record_depth, root) || model_index >= root.children.size() ||
            root.children[model_index].name != copy_model.name() ||
            !aligned(*(model_outline = &root.children[model_index]), copy_model)) {
            return nullptr;
        }
        kept->text = printed;
        for (int kind = 0; kind < 3; ++kind) {
            places[kind].resize(reading.elements[kind].size());
            for (std::size_t i = 0; i < repaired[kind].size(); ++i) {
                places[kind][i].repaired = repaired[kind][i];
            }
        }
    }
    kept->model = model_outline->span;
    const pugi::xml_attribute model_id = model.attribute("id");
    kept->model_id = model_id ? model_id.value() : "nan";
    const pugi::xml_attribute flux_unit =
        sbml_child(sbml_child(model, "listOfUnitDefinitions"), "unitDefinition").attribute("id");
    kept->flux_unit = flux_unit ? flux_unit.value() : "nan";

    for (int kind = 0; kind < 3; ++kind) {
        places[kind].resize(reading.elements[kind].size());
        if (!reading.lists[kind]) {
            continue;
        }
        const Outline_element* list = notes_only
                                          ? first_named(*model_outline, record_list_names[kind])
                                          : &model_outline->children[element_index(reading.lists[kind])];
        if (list == nullptr) {
            continue;
        }
        Kept_file::Record_list& kept_list = kept->lists[kind];
        kept_list.present = true;
        kept_list.span = list->span;
        kept_list.elements = list->children.size();
        kept_list.repeated =
            static_cast<bool>(next_sbml_sibling(reading.lists[kind], record_list_names[kind]));
        if (!notes_only) {
            kept_list.scope = namespace_scope(reading.lists[kind]);
        }
        const std::vector<Read_element>& elements = reading.elements[kind];
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const std::size_t index = notes_only ? i : elements[i].index;
            if (index >= list->children.size()) {
                return nullptr;
            }
            places[kind][i].span = list->children[index].span;
            kept_list.items.push_back(list->children[index].span);
            kept_list.ids.push_back(elements[i].node.attribute("id").value());
        }
        if (!notes_only) {
            for (const Read_element& element : reading.skipped[kind]) {
                kept_list.shadowed.push_back(list->children[element.index].span);
                kept_list.shadowed_ids.push_back(element.node.attribute("id").value());
            }
        }
    }

    if (!notes_only) {
        const pugi::xml_node units = sbml_child(model, "listOfUnitDefinitions");
        if (units) {
            kept->has_unit_list = true;
            const Outline_element& list = model_outline->children[element_index(units)];
            kept->unit_list = list.span;
            if (const pugi::xml_node unit = sbml_child(units, "unitDefinition")) {
                kept->has_unit = true;
                kept->unit = list.children[element_index(unit)].span;
            }
        }
        std::size_t index = 0;
        for (const pugi::xml_node& part : model.children()) {
            if (part.type() != pugi::node_element) {
                continue;
            }
            const Outline_element& outline = model_outline->children[index++];
            if (!is_sbml_one_of(
                    part, {referrer_lists[0], referrer_lists[1], referrer_lists[2], referrer_lists[3]})) {
                continue;
            }
            Kept_file::Referrer_list list;
            list.span = outline.span;
            list.scope = namespace_scope(part);
            std::size_t item = 0;
            for (const pugi::xml_node& child : part.children()) {
                if (child.type() != pugi::node_element) {
                    continue;
                }
                Kept_file::Referrer referrer;
                collect_references(child, referrer.refs, names);
                referrer.index = item;
                referrer.span = outline.children[item++].span;
                if (!referrer.refs.empty()) {
                    list.items.push_back(std::move(referrer));
                }
            }
            list.elements = item;
            if (!list.items.empty()) {
                kept->referrers.push_back(std::move(list));
            }
        }
    }

    // New elements are laid out as the file lays out its records.
    bool found = false;
    for (int kind = 0; kind < 3 && !found; ++kind) {
        if (!kept->lists[kind].items.empty()) {
            find_layout(*kept->text, kept->lists[kind].items.front().start, record_depth, *kept);
            found = true;
        }
    }
    if (!found) {
        find_layout(*kept->text, model_outline->span.start, 1, *kept);
    }
    return kept;
}
