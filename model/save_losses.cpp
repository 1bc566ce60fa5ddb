#include "model/save_losses.h"

#include "model/kept_file.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>

namespace {

const char* const flux_value_id = "FLUX_VALUE";

bool is_declaration(const char* name) {
    return name[0] == 'x' && std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

// Counts elements and their attributes but namespace declarations. pugixml's own walk: a walk
// through the node handles costs as much as the counting.
class Counter : public pugi::xml_tree_walker {
  public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element) {
            ++count;
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                count += is_declaration(attribute.name()) ? 0 : 1;
            }
        }
        return true;
    }
    std::size_t count = 0;
};

// What COBRA tools read from a file's fbc package that a save of another level drops.
enum Cobra_part : int {
    cobra_bounds = 0,
    cobra_objective = 1,
    cobra_genes = 2,
};

// Only asked of the few names of the fbc package, near the top of the file: a look up the tree costs
// little there.
bool is_fbc(const pugi::xml_node& node, const char* name) {
    const char* const base = "http://www.sbml.org/sbml/level3/";
    const char* uri = namespace_of_name(node, name);
    return uri != nullptr && std::strncmp(uri, base, std::strlen(base)) == 0 &&
           std::strstr(uri, "/fbc/version") != nullptr;
}

// Tells what a save of another level leaves out: the reader's records keep their notes,
// annotations and metaids and the fields the program reads, the unit definition of the flux unit
// what Level 2 Version 1 holds of it (kept_file.h); everything else goes.
class Loss_count {
  public:
    // Everything under node, node included, counted under node's name.
    void add_all(const pugi::xml_node& node) {
        Counter counter;
        counter.for_each(const_cast<pugi::xml_node&>(node));
        const_cast<pugi::xml_node&>(node).traverse(counter);
        add(node.name(), counter.count, true);
        note_cobra_element(node);
    }
    // The attributes of node but those kept and the namespace declarations.
    void add_attributes(const pugi::xml_node& node, std::initializer_list<const char*> kept) {
        add_attributes_but(node, [&kept](const char* name) { return is_one_of(name, kept); });
    }
    template <typename Kept> void add_attributes_but(const pugi::xml_node& node, Kept kept) {
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (!kept(name) && !is_declaration(name)) {
                add(name, 1, false);
                const char* local = local_name(name);
                if (local != name && (std::strcmp(local, "lowerFluxBound") == 0 ||
                                      std::strcmp(local, "upperFluxBound") == 0)) {
                    cobra_[cobra_bounds] = cobra_[cobra_bounds] || is_fbc(node, name);
                }
            }
        }
    }
    // The line that tells a COBRA user what goes; empty when the file has none of it.
    std::string cobra_line() const {
        static const char* const parts[] = {"flux bounds", "objective (so its growth rate)", "gene products"};
        std::vector<std::string> lost;
        for (int part = 0; part < 3; ++part) {
            if (cobra_[part]) {
                lost.push_back((lost.empty() ? "this model's " : "its ") + std::string(parts[part]));
            }
        }
        if (lost.empty()) {
            return std::string();
        }
        std::string line = "A save loses ";
        for (std::size_t i = 0; i < lost.size(); ++i) {
            line += (i == 0 ? "" : i + 1 == lost.size() ? " and " : ", ") + lost[i];
        }
        return line + ".";
    }
    std::string text() const {
        std::string out;
        for (const std::string& prefix : order_) {
            const Group& group = groups_.find(prefix)->second;
            out += "\n- " + std::to_string(group.count) +
                   (prefix.empty() ? std::string(" without a prefix:") : " with the prefix " + prefix + ":");
            const std::vector<std::string>* names[] = {&group.elements, &group.attributes};
            const char* const kinds[] = {" elements ", " attributes "};
            const char* const kind[] = {" element ", " attribute "};
            bool first = true;
            for (int k = 0; k < 2; ++k) {
                if (names[k]->empty()) {
                    continue;
                }
                out += (first ? "" : ";") + std::string(names[k]->size() == 1 ? kind[k] : kinds[k]);
                for (std::size_t i = 0; i < names[k]->size(); ++i) {
                    out += (i > 0 ? ", " : "") + (*names[k])[i];
                }
                first = false;
            }
        }
        return out;
    }

  private:
    struct Group {
        std::size_t count = 0;
        std::vector<std::string> elements;
        std::vector<std::string> attributes;
    };

    // One element with all it holds, or one attribute, counted under the prefix of its name.
    void add(const char* name, std::size_t count, bool element) {
        // Looked up without a copy of the prefix: a file of another level can lose a few
        // attributes of every record.
        const char* colon = std::strchr(name, ':');
        const std::string_view prefix(name, colon == nullptr ? 0 : static_cast<std::size_t>(colon - name));
        auto found = groups_.find(prefix);
        if (found == groups_.end()) {
            found = groups_.emplace(std::string(prefix), Group()).first;
        }
        Group& group = found->second;
        if (group.count == 0) {
            order_.push_back(found->first);
        }
        group.count += count;
        // Each name once: the names a file can lose are few, however large it is.
        std::vector<std::string>& names = element ? group.elements : group.attributes;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.emplace_back(name);
        }
    }

    // The package elements that hold bounds, the objective and genes, when they hold any.
    void note_cobra_element(const pugi::xml_node& node) {
        const char* name = node.name();
        const char* local = local_name(name);
        int part = -1;
        const char* holds = nullptr;
        if (std::strcmp(local, "listOfFluxBounds") == 0) {
            part = cobra_bounds;
            holds = "fluxBound";
        } else if (std::strcmp(local, "listOfObjectives") == 0) {
            part = cobra_objective;
            holds = "objective";
        } else if (std::strcmp(local, "listOfGeneProducts") == 0) {
            part = cobra_genes;
            holds = "geneProduct";
        } else if (std::strcmp(local, "geneProductAssociation") == 0) {
            part = cobra_genes;
        }
        if (part < 0 || cobra_[part] || !is_fbc(node, name)) {
            return;
        }
        bool holding = holds == nullptr;
        for (pugi::xml_node child = node.first_child(); child && !holding; child = child.next_sibling()) {
            holding = child.type() == pugi::node_element && std::strcmp(local_name(child.name()), holds) == 0;
        }
        cobra_[part] = holding;
    }

    std::map<std::string, Group, std::less<>> groups_;
    std::vector<std::string> order_;
    bool cobra_[3] = {false, false, false};
};

bool is_note(const pugi::xml_node& node) {
    return is_sbml_one_of(node, {"notes", "annotation"});
}

// A list of species references: the copy keeps its species references' species and stoichiometry,
// under a list of its own.
void count_reference_losses(const pugi::xml_node& list, Loss_count& losses) {
    losses.add_attributes(list, {});
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (!is_sbml(child, "speciesReference")) {
            losses.add_all(child);
            continue;
        }
        losses.add_attributes(child, {"species", "stoichiometry"});
        for (pugi::xml_node inner = child.first_child(); inner; inner = inner.next_sibling()) {
            losses.add_all(inner);
        }
    }
}

// The first element child of node that passes test, or null.
template <typename Test> pugi::xml_node first_child_that(const pugi::xml_node& node, Test test) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && test(child)) {
            return child;
        }
    }
    return pugi::xml_node();
}

// Whether math is the program's own of a COBRA-style law, which names its FLUX_VALUE parameter alone.
bool is_flux_value_math(const pugi::xml_node& math) {
    const pugi::xml_node ci = first_element(math);
    return element_count(math) == 1 && is_mathml(ci, "ci") && !first_element(ci) &&
           ci_id(ci) == flux_value_id;
}

// A kinetic law: the copy keeps none. A save writes one anew for the bounds and the objective read
// from it: their parameters with their ids and values, under math naming a FLUX_VALUE parameter of
// value 0. A law without them goes with all it holds.
void count_law_losses(const pugi::xml_node& law, Loss_count& losses) {
    const std::array<pugi::xml_node, 3> bounds = bound_parameters(law);
    if (!bounds[bound_lower] && !bounds[bound_upper] && !bounds[bound_objective]) {
        losses.add_all(law);
        return;
    }
    losses.add_attributes(law, {});
    // The list the bounds were read from; the save writes a list of its own.
    const pugi::xml_node parameters = sbml_child(law, "listOfParameters");
    const pugi::xml_node math =
        first_child_that(law, [](const pugi::xml_node& node) { return is_mathml(node, "math"); });
    const pugi::xml_node flux_value = first_child_that(parameters, [](const pugi::xml_node& node) {
        return is_sbml(node, "parameter") && std::strcmp(node.attribute("id").value(), flux_value_id) == 0;
    });
    for (pugi::xml_node child = law.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (child == math && is_flux_value_math(math)) {
            losses.add_attributes(math, {});
            losses.add_attributes(first_element(math), {});
            continue;
        }
        if (child != parameters) {
            losses.add_all(child);
            continue;
        }
        losses.add_attributes(child, {});
        for (pugi::xml_node parameter = child.first_child(); parameter;
             parameter = parameter.next_sibling()) {
            if (parameter.type() != pugi::node_element) {
                continue;
            }
            int key = -1;
            for (int k = 0; k < 3; ++k) {
                key = parameter == bounds[k] ? k : key;
            }
            // A save writes what it read as a bound under the bound's own id.
            if (key >= 0) {
                if (std::strcmp(parameter.attribute("id").value(), bound_keys[key]) == 0) {
                    losses.add_attributes(parameter, {"id", "value"});
                } else {
                    losses.add_attributes(parameter, {"value"});
                }
                for (pugi::xml_node inner = parameter.first_child(); inner; inner = inner.next_sibling()) {
                    losses.add_all(inner);
                }
            } else if (parameter == flux_value) {
                // Written anew with its id, and its value where that is the save's 0.
                const bool zero = read_number(parameter.attribute("value").value()) == 0.0;
                losses.add_attributes(parameter, {"id", zero ? "value" : "id"});
                for (pugi::xml_node inner = parameter.first_child(); inner; inner = inner.next_sibling()) {
                    losses.add_all(inner);
                }
            } else {
                losses.add_all(parameter);
            }
        }
    }
}

void count_record_losses(const pugi::xml_node& record, const char* local, Loss_count& losses);

// A kept list of units keeps its units; other elements go.
void count_unit_losses(const pugi::xml_node& list, Loss_count& losses) {
    losses.add_attributes(list, {});
    for (pugi::xml_node unit = list.first_child(); unit; unit = unit.next_sibling()) {
        if (unit.type() != pugi::node_element) {
            continue;
        }
        if (is_sbml(unit, "unit")) {
            count_record_losses(unit, "unit", losses);
        } else {
            losses.add_all(unit);
        }
    }
}

// The list of unit definitions keeps the one the flux unit is read from.
void count_unit_definition_losses(const pugi::xml_node& list, const pugi::xml_node& kept,
                                  Loss_count& losses) {
    losses.add_attributes(list, {});
    for (pugi::xml_node definition = list.first_child(); definition; definition = definition.next_sibling()) {
        if (definition.type() != pugi::node_element) {
            continue;
        }
        if (definition == kept) {
            count_record_losses(definition, "unitDefinition", losses);
        } else {
            losses.add_all(definition);
        }
    }
}

void count_record_losses(const pugi::xml_node& record, const char* local, Loss_count& losses) {
    losses.add_attributes_but(record, [local](const char* name) { return kept_in_notes_only(local, name); });
    const bool reaction = std::strcmp(local, "reaction") == 0;
    // The units of the unit definition kept, when they are kept.
    const pugi::xml_node units = std::strcmp(local, "unitDefinition") == 0 && units_fit_level2(record)
                                     ? sbml_child(record, "listOfUnits")
                                     : pugi::xml_node();
    // The parts of a reaction the reader takes: the first of each name, and a list of references
    // only when it holds one.
    pugi::xml_node references[2];
    pugi::xml_node law;
    if (reaction) {
        for (int side = 0; side < 2; ++side) {
            references[side] = sbml_child(record, side == 0 ? "listOfReactants" : "listOfProducts");
            references[side] =
                sbml_child(references[side], "speciesReference") ? references[side] : pugi::xml_node();
        }
        law = sbml_child(record, "kineticLaw");
    }
    for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || is_note(child)) {
            continue;
        }
        if (reaction && (child == references[0] || child == references[1])) {
            count_reference_losses(child, losses);
        } else if (reaction && child == law) {
            count_law_losses(child, losses);
        } else if (child == units) {
            count_unit_losses(child, losses);
        } else {
            losses.add_all(child);
        }
    }
}

} // namespace

std::string describe_losses(const pugi::xml_node& sbml, const File_reading& reading) {
    Loss_count losses;
    losses.add_attributes(sbml, {"level", "version"});
    const pugi::xml_node model = sbml_child(sbml, "model");
    for (pugi::xml_node child = sbml.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && child != model) {
            losses.add_all(child);
        }
    }
    losses.add_attributes(model, {"id", "metaid"});
    pugi::xml_node flux_unit = flux_unit_definition(model);
    flux_unit = flux_unit.attribute("id") ? flux_unit : pugi::xml_node();
    for (pugi::xml_node part = model.first_child(); part; part = part.next_sibling()) {
        if (part.type() != pugi::node_element || is_note(part)) {
            continue;
        }
        int list = -1;
        for (int i = 0; i < 3; ++i) {
            list = part == reading.lists[i] ? i : list;
        }
        if (flux_unit && part == flux_unit.parent()) {
            count_unit_definition_losses(part, flux_unit, losses);
            continue;
        }
        if (list < 0) {
            losses.add_all(part);
            continue;
        }
        // The copy keeps the records read, in a list of its own; an element read past for its id
        // goes with the rest.
        losses.add_attributes(part, {});
        const std::vector<Read_element>& read = reading.elements[list];
        std::size_t next = 0;
        for (pugi::xml_node record = part.first_child(); record; record = record.next_sibling()) {
            if (record.type() != pugi::node_element) {
                continue;
            }
            if (next < read.size() && record == read[next].node) {
                ++next;
                count_record_losses(record, record_names[list], losses);
            } else {
                losses.add_all(record);
            }
        }
    }
    const std::string level = sbml.attribute("level").value();
    const std::string version = sbml.attribute("version").value();
    std::string text = losses.cobra_line();
    text += (text.empty() ? "" : "\n") + std::string("The file is SBML Level ") +
            (level.empty() ? std::string("?") : level) + " Version " +
            (version.empty() ? std::string("?") : version) +
            ". A save writes SBML Level 2 Version 1 with the compartments, species and reactions as "
            "this program reads them, and their notes, annotations and metaids.";
    const std::string lost = losses.text();
    if (!lost.empty()) {
        text += "\nIt does not keep these elements and attributes (each counted with all it holds):" + lost;
    }
    return text;
}
