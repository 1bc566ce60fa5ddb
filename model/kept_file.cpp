#include "model/kept_file.h"

#include "model/kept_copy.h"
#include "model/kept_references.h"
#include "model/sbml_text.h"
#include "model/xml_print.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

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

const char* const referrer_lists[] = {"listOfRules", "listOfInitialAssignments", "listOfEvents",
                                      "listOfConstraints"};

const Outline_element* first_named(const Outline_element& parent, std::string_view name) {
    for (const Outline_element& child : parent.children) {
        if (child.name == name) {
            return &child;
        }
    }
    return nullptr;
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
        outline_matches(*(model_outline = &root.children[element_index(model)]), model)) {
        kept->text = text;
    } else {
        auto printed = std::make_shared<std::string>("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        // Room for more than the print takes (for another level, which keeps only notes, as much as
        // the file): a print grown piece by piece copies itself over and over, and room never
        // written costs no memory.
        printed->reserve(notes_only ? text->size() : text->size() + text->size() / 4);
        if (!print_kept_copy(document, scope, reading, *kept, places, *printed, root, model_outline)) {
            return nullptr;
        }
        kept->text = printed;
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
            Namespace_bindings bindings(part);
            for (const pugi::xml_node& child : part.children()) {
                if (child.type() != pugi::node_element) {
                    continue;
                }
                Kept_file::Referrer referrer;
                collect_references(child, bindings, referrer.refs, names);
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
