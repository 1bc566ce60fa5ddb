/*
 * Builds a Kept_file that locates the model, its record lists, records, unit definitions and
 * referring elements inside a kept text of a parsed SBML document. When the raw text's outline
 * matches the pugixml tree, the raw text is kept. Otherwise, or when only notes are kept,
 * print_kept_copy supplies a printed copy, and spans come from that copy's outline. keep_file also
 * fills places with each read record's span and takes the file's newline and indentation so new
 * elements can follow them. The helper predicates decide which attributes a copy of another level
 * keeps and whether a unit definition fits the Level 2 header, turning Level 3 exponents into
 * integers on the way.
 */
#include "model/kept_file.h"

#include "model/kept_copy.h"
#include "model/kept_references.h"
#include "model/sbml_text.h"
#include "model/xml_print.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

// The attributes an element of another level keeps: those the reader takes, and metaid; of the
// unit definition kept, those Level 2 Version 1 gives it and its units. Looked up for every
// attribute of every record of such a file: by the first letter, then the name.
bool kept_in_notes_only(const char* element, const char* attribute) {
    const auto is = [attribute](const char* name) { return std::strcmp(attribute, name) == 0; };
    const char first = element[0];
    // Elements whose name begins with 'u' are split by full name: unit keeps its unit fields, and
    // any other, such as unitDefinition, keeps id, name and metaid.
    if (first == 'u') {
        return std::strcmp(element, "unit") == 0
                   ? is_one_of(attribute, {"kind", "exponent", "scale", "multiplier", "metaid"})
                   : is_one_of(attribute, {"id", "name", "metaid"});
    }
    // Other elements are told apart by their first letter only. id and metaid are kept on every
    // element, and name on every element except those beginning with 'm'.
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

// Checks that an exponent's text names an integer that int can hold and puts its Level 2 form in
// written, which is left untouched on false. Surrounding whitespace and one leading '+' are
// skipped because from_chars reads neither; "++" and "+-" are refused.
bool level2_exponent(const char* text, std::string& written) {
    std::string_view value(text);
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    value = first == std::string_view::npos ? std::string_view() : value.substr(first);
    // On an all-blank text the value is already empty, and npos + 1 wraps to 0, so it stays empty
    // and both parses below fail.
    value = value.substr(0, value.find_last_not_of(" \t\r\n") + 1);
    if (!value.empty() && value[0] == '+') {
        value.remove_prefix(1);
        if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
            return false;
        }
    }
    const char* end = value.data() + value.size();
    long long integer = 0;
    const std::from_chars_result whole = std::from_chars(value.data(), end, integer);
    if (whole.ec == std::errc() && whole.ptr == end) {
        // The bounds are symmetric, so with a 32-bit int the text "-2147483648" is refused.
        if (integer > std::numeric_limits<int>::max() || integer < -std::numeric_limits<int>::max()) {
            return false;
        }
        // A whole integer is copied as given, untrimmed, so "+2" or " 3 " is written with its sign
        // or blanks.
        written = text;
        return true;
    }
    // Level 3 gives the exponent as a double: "1.0" and "1e0" are the integer 1.
    double number = 0.0;
    const std::from_chars_result read =
        std::from_chars(value.data(), end, number, std::chars_format::general);
    // For example, "2.0" and "2e0" read as 2.0, pass, and are written as "2"; "2.5", "inf" and
    // "nan" fail.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(number) || number != std::trunc(number) ||
        std::fabs(number) > std::numeric_limits<int>::max()) {
        return false;
    }
    written = std::to_string(static_cast<long long>(number));
    return true;
}

// True when the unit list has at least one unit, every unit has a kind other than avogadro, and
// every exponent present is one level2_exponent accepts.
bool units_fit_level2(const pugi::xml_node& definition) {
    const pugi::xml_node list = sbml_child(definition, "listOfUnits");
    // Level 2 does not allow an empty list of units.
    if (!sbml_child(list, "unit")) {
        return false;
    }
    std::string exponent;
    for (const pugi::xml_node& unit : sbml_children(list, "unit")) {
        const pugi::xml_attribute kind = unit.attribute("kind");
        const pugi::xml_attribute power = unit.attribute("exponent");
        // Level 3 added the kind avogadro.
        if (!kind || std::strcmp(kind.value(), "avogadro") == 0 ||
            (power && !level2_exponent(power.value(), exponent))) {
            return false;
        }
    }
    return true;
}

// A definition whose id is not one of the predefined ids is taken as it is. One with such an id
// must fit Level 2 and hold a single unit whose kind and exponent match an allowed pair for that
// id; scale and multiplier are not looked at.
bool level2_takes_definition(const pugi::xml_node& definition) {
    struct Predefined {
        const char* id;
        const char* kind;
        double exponent;
    };
    static const Predefined predefined[] = {
        {"substance", "mole", 1}, {"substance", "item", 1}, {"volume", "litre", 1}, {"volume", "metre", 3},
        {"area", "metre", 2},     {"length", "metre", 1},   {"time", "second", 1}};
    const char* id = definition.attribute("id").value();
    const auto named = [id](const Predefined& unit) { return std::strcmp(unit.id, id) == 0; };
    if (std::none_of(std::begin(predefined), std::end(predefined), named)) {
        return true;
    }
    const pugi::xml_node unit = sbml_child(sbml_child(definition, "listOfUnits"), "unit");
    if (!units_fit_level2(definition) || next_sbml_sibling(unit, "unit")) {
        return false;
    }
    // An absent exponent counts as 1, and a present one has already passed level2_exponent in
    // units_fit_level2. For example, id volume with one unit metre and exponent "3.0" gives "3",
    // so power 3 matches volume/metre/3, while litre with exponent 2 matches nothing.
    std::string exponent = "1";
    if (const pugi::xml_attribute power = unit.attribute("exponent")) {
        level2_exponent(power.value(), exponent);
    }
    const char* kind = unit.attribute("kind").value();
    const double power = read_number(exponent.c_str());
    return std::any_of(std::begin(predefined), std::end(predefined), [&](const Predefined& allowed) {
        return named(allowed) && std::strcmp(allowed.kind, kind) == 0 && allowed.exponent == power;
    });
}

namespace {

// These are the model lists whose children may refer to ids; keep_file collects references from
// each of their elements.
const char* const referrer_lists[] = {"listOfRules", "listOfInitialAssignments", "listOfEvents",
                                      "listOfConstraints"};

// Gives the first child with that name, or nullptr when there is none.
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
    // The newline is judged by the first line alone: "\r\n" if it ends with a carriage return,
    // otherwise kept.newline keeps what it held.
    const std::size_t line_end = text.find('\n');
    if (line_end != std::string::npos && line_end > 0 && text[line_end - 1] == '\r') {
        kept.newline = "\r\n";
    }
    const std::size_t line = text.rfind('\n', start);
    if (line == std::string::npos || depth == 0) {
        return;
    }
    // lead is everything between the line start and the element; when it is empty, the element
    // opens its line with no indent.
    const std::string lead = text.substr(line + 1, start - line - 1);
    if (lead.empty()) {
        kept.indent.clear(); // a file that does not indent
        return;
    }
    // Only a run of one character, space or tab, that splits evenly over depth sets the indent;
    // anything else, such as text before the element on its line, leaves it. For example, six
    // spaces at depth 3 give a two-space indent, and five spaces give none.
    if (lead.size() % depth != 0 || lead.find_first_not_of(lead[0]) != std::string::npos ||
        (lead[0] != ' ' && lead[0] != '\t')) {
        return;
    }
    kept.indent = lead.substr(0, lead.size() / depth);
}

} // namespace

// Returns nullptr when no copy can be printed or when a read record has no counterpart in the
// outline. places gets one entry per read element of each kind, holding its span in the kept text.
std::shared_ptr<Kept_file> keep_file(const std::shared_ptr<const std::string>& text,
                                     const pugi::xml_document& document, Keep_scope scope,
                                     const File_reading& reading, std::vector<Kept_place> places[3]) {
    const pugi::xml_node sbml = sbml_child(document, "sbml");
    const pugi::xml_node model = sbml_child(sbml, "model");
    auto kept = std::make_shared<Kept_file>();
    Outline_element root;
    const Outline_element* model_outline = nullptr;
    const bool notes_only = scope == Keep_scope::notes_only;
    // The raw text is kept only when it outlines to record depth, its root and model have the
    // parsed tree's names, and the model outline matches, so outline spans hold in it.
    // Short-circuiting sets model_outline here only when the earlier checks pass.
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
        // print_kept_copy fills root and model_outline from the printed copy, so every span below
        // refers to printed, not to text.
        if (!print_kept_copy(document, scope, reading, *kept, places, *printed, root, model_outline)) {
            return nullptr;
        }
        kept->text = printed;
    }
    kept->model = model_outline->span;
    const pugi::xml_attribute model_id = model.attribute("id");
    // A model or flux unit without an id is given "nan" in its place.
    kept->model_id = model_id ? model_id.value() : "nan";
    const pugi::xml_attribute flux_unit = flux_unit_definition(model).attribute("id");
    kept->flux_unit = flux_unit ? flux_unit.value() : "nan";

    // places is sized for each of the three kinds, even one with no list, which then keeps default
    // entries.
    for (int kind = 0; kind < 3; ++kind) {
        places[kind].resize(reading.elements[kind].size());
        if (!reading.lists[kind]) {
            continue;
        }
        // A notes-only copy holds the lists away from their original positions, so the list is
        // found by name. Otherwise the outline holds the model's element children in document
        // order and is indexed by the list's element index.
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
        // repeated marks a list that has another list of the same name after it.
        kept_list.repeated =
            static_cast<bool>(next_sbml_sibling(reading.lists[kind], record_list_names[kind]));
        if (!notes_only) {
            kept_list.scope = namespace_scope(reading.lists[kind]);
        }
        const std::vector<Read_element>& elements = reading.elements[kind];
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // In a notes-only copy the records are numbered as read, in order. Otherwise each
            // record keeps its index among the list's element children, which may skip unread
            // ones.
            const std::size_t index = notes_only ? i : elements[i].index;
            // An index past the outline's children means the outline and the reading disagree, and
            // the whole keep fails.
            if (index >= list->children.size()) {
                return nullptr;
            }
            places[kind][i].span = list->children[index].span;
            kept_list.items.push_back(list->children[index].span);
            kept_list.ids.push_back(elements[i].node.attribute("id").value());
        }
        if (!notes_only) {
            // Records in reading.skipped are kept apart as shadowed spans and ids.
            for (const Read_element& element : reading.skipped[kind]) {
                kept_list.shadowed.push_back(list->children[element.index].span);
                kept_list.shadowed_ids.push_back(element.node.attribute("id").value());
            }
        }
    }

    if (notes_only) {
        // The copy holds the unit definition the flux unit is read from, alone in its list.
        if (const Outline_element* units = first_named(*model_outline, "listOfUnitDefinitions")) {
            // The first unit definition in the copy is taken as the flux unit's, and
            // unit_misfits_header is set when that definition cannot stand under the Level 2
            // header.
            kept->has_unit_list = true;
            kept->unit_list = units->span;
            if (!units->children.empty()) {
                kept->has_unit = true;
                kept->unit = units->children.front().span;
                kept->unit_misfits_header = !level2_takes_definition(flux_unit_definition(model));
            }
        }
    } else {
        collect_other_ids(model, kept->outside_ids, false);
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
        // index counts element children only, so it walks in step with the outline's children.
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
                // item numbers each element child in order to match outline.children. Only
                // children with references are stored, but item keeps counting past the others.
                collect_references(child, bindings, referrer.refs);
                referrer.index = item;
                referrer.span = outline.children[item++].span;
                if (!referrer.refs.empty()) {
                    list.items.push_back(std::move(referrer));
                } else if (is_sbml(child, "event") && child.attribute("id")) {
                    // An event that refers to nothing but has an id still adds that id to
                    // outside_ids.
                    kept->outside_ids.insert(child.attribute("id").value());
                }
            }
            // elements counts every element child of the list, whether stored or not.
            list.elements = item;
            if (!list.items.empty()) {
                kept->referrers.push_back(std::move(list));
            }
        }
    }

    // New elements are laid out as the file lays out its records.
    bool found = false;
    // Layout is read from the first record of the first kind that has one, at record depth. With
    // no records at all, the model element at depth 1 is used instead.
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
