#include "model/kept_references.h"

#include "model/fba_model.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Whether id is one of the parameters of a kinetic law around node (below top): inside that law the
// name is the parameter's, not a model id.
bool is_law_parameter(const pugi::xml_node& node, const pugi::xml_node& top, std::string_view id) {
    for (pugi::xml_node at = node.parent(); at && at != top.parent(); at = at.parent()) {
        if (!is_sbml(at, "kineticLaw")) {
            continue;
        }
        for (const char* list : {"listOfParameters", "listOfLocalParameters"}) {
            for (const pugi::xml_node& parameter : sbml_child(at, list).children()) {
                if (parameter.type() == pugi::node_element && id == parameter.attribute("id").value()) {
                    return true;
                }
            }
        }
        return false;
    }
    return false;
}

// The attribute of node that names another element, with the kinds it may name; null for none.
const char* reference_attribute(const pugi::xml_node& node, const pugi::xml_node& top,
                                std::vector<int>& kinds) {
    const char* name = sbml_local_name(node);
    if (name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(name, "speciesReference") == 0 || std::strcmp(name, "modifierSpeciesReference") == 0) {
        kinds = {kind_species};
        return "species";
    }
    if (is_one_of(name, {"assignmentRule", "rateRule", "eventAssignment"})) {
        kinds = {kind_species, kind_compartment};
        return "variable";
    }
    if (std::strcmp(name, "initialAssignment") == 0) {
        kinds = {kind_species, kind_compartment};
        return "symbol";
    }
    // A record's own references to compartments.
    if (node == top && std::strcmp(name, "species") == 0) {
        kinds = {kind_compartment};
        return "compartment";
    }
    if (node == top && std::strcmp(name, "compartment") == 0) {
        kinds = {kind_compartment};
        return "outside";
    }
    return nullptr;
}

// The node after node in document order below top, past node's own children.
pugi::xml_node next_past(const pugi::xml_node& node, const pugi::xml_node& top) {
    pugi::xml_node at = node;
    while (at != top && !at.next_sibling()) {
        at = at.parent();
    }
    return at == top ? pugi::xml_node() : at.next_sibling();
}

} // namespace

void collect_references(const pugi::xml_node& element, std::vector<std::string>& ids, Math_names& names) {
    std::vector<int> kinds;
    for (pugi::xml_node node = element; node; node = next_in_tree(node, element)) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (is_mathml(node, "ci")) {
            const std::string_view id = ci_id(node);
            if (!id.empty() && !is_law_parameter(node, element, id)) {
                ids.emplace_back(id);
                names.math.emplace(id);
            }
            continue;
        }
        const char* attribute = reference_attribute(node, element, kinds);
        // A record's species references and its compartment are its fields.
        const bool field = is_sbml(node, "speciesReference") ||
                           (node == element && is_sbml_one_of(node, {"species", "compartment"}));
        if (attribute != nullptr && !field) {
            ids.push_back(node.attribute(attribute).value());
        }
    }
}

namespace {

// The ids of the ci elements under a node, less local (a kinetic law's parameters). pugixml's own
// walk: a walk through the node handles costs as much as the rest.
class Math_walker : public pugi::xml_tree_walker {
  public:
    Math_walker(const std::vector<const char*>& local, std::vector<std::string>& ids,
                std::set<std::string>& math)
        : local_(local), ids_(ids), math_(math) {}
    bool for_each(pugi::xml_node& node) override {
        // Most names end in anything but "ci": that spares them the look for their namespace.
        const char* name = node.name();
        const std::size_t size = std::strlen(name);
        if (size < 2 || name[size - 2] != 'c' || name[size - 1] != 'i' || !is_mathml(node, "ci")) {
            return true;
        }
        const std::string_view id = ci_id(node);
        bool is_local = false;
        for (const char* parameter : local_) {
            is_local = is_local || id == parameter;
        }
        if (!id.empty() && !is_local) {
            ids_.emplace_back(id);
            math_.emplace(id);
        }
        return true;
    }

  private:
    const std::vector<const char*>& local_;
    std::vector<std::string>& ids_;
    std::set<std::string>& math_;
};

// The ids of the ci elements under top (top included), less local.
void collect_math(const pugi::xml_node& top, const std::vector<const char*>& local,
                  std::vector<std::string>& ids, std::set<std::string>& math) {
    Math_walker walker(local, ids, math);
    pugi::xml_node node = top;
    walker.for_each(node);
    node.traverse(walker);
}

} // namespace

void collect_reaction_references(const pugi::xml_node& reaction, std::vector<std::string>& ids,
                                 std::set<std::string>& reference_ids, Math_names& names) {
    for (pugi::xml_node child = reaction.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const char* name = sbml_local_name(child);
        if (name == nullptr) {
            continue;
        }
        if (std::strcmp(name, "kineticLaw") == 0) {
            std::vector<const char*> local;
            local.reserve(8);
            for (const char* list : {"listOfParameters", "listOfLocalParameters"}) {
                for (pugi::xml_node parameter = sbml_child(child, list).first_child(); parameter;
                     parameter = parameter.next_sibling()) {
                    if (parameter.type() == pugi::node_element) {
                        local.push_back(parameter.attribute("id").value());
                        const std::string_view id = local.back();
                        if (names.local.find(id) == names.local.end()) {
                            names.local.emplace(id);
                        }
                    }
                }
            }
            collect_math(child, local, ids, names.math);
            continue;
        }
        const bool modifiers = std::strcmp(name, "listOfModifiers") == 0;
        if (!modifiers && std::strcmp(name, "listOfReactants") != 0 &&
            std::strcmp(name, "listOfProducts") != 0) {
            continue;
        }
        for (pugi::xml_node reference = child.first_child(); reference;
             reference = reference.next_sibling()) {
            if (reference.type() != pugi::node_element) {
                continue;
            }
            if (const pugi::xml_attribute id = reference.attribute("id")) {
                reference_ids.insert(id.value());
            }
            if (modifiers) {
                if (const pugi::xml_attribute species = reference.attribute("species")) {
                    ids.push_back(species.value());
                }
            }
            if (reference.first_child()) {
                collect_math(reference, {}, ids, names.math);
            }
        }
    }
}

bool Id_changes::empty() const {
    for (int kind = 0; kind < 3; ++kind) {
        if (!renamed[kind].empty() || !gone[kind].empty()) {
            return false;
        }
    }
    return true;
}

bool Id_changes::touches(const std::vector<std::string>& ids) const {
    for (const std::string& id : ids) {
        for (int kind = 0; kind < 3; ++kind) {
            if (renamed[kind].count(id) != 0 || gone[kind].count(id) != 0) {
                return true;
            }
        }
    }
    return false;
}

Follow_result follow_changes(pugi::xml_node element, const Id_changes& changes,
                             const std::function<std::string(const std::string&)>& name,
                             std::vector<std::string>& dangling) {
    bool changed = false;
    std::vector<pugi::xml_node> removed;
    std::vector<int> kinds;
    for (pugi::xml_node node = element; node;) {
        if (node.type() != pugi::node_element) {
            node = next_in_tree(node, element);
            continue;
        }
        if (is_mathml(node, "ci")) {
            std::size_t first = 0;
            const std::string id(ci_id(node, &first));
            if (!id.empty() && !is_law_parameter(node, element, id)) {
                bool renamed = false;
                int gone = -1;
                for (int kind : {kind_species, kind_compartment, kind_reaction}) {
                    const auto found = changes.renamed[kind].find(id);
                    if (found != changes.renamed[kind].end()) {
                        std::string text = node.child_value();
                        text.replace(first, id.size(), name(found->second));
                        node.text().set(text.c_str());
                        renamed = true;
                        changed = true;
                        break;
                    }
                    gone = gone < 0 && changes.gone[kind].count(id) != 0 ? kind : gone;
                }
                if (!renamed && gone >= 0) {
                    // The id as read may belong to another record by now.
                    const auto last = changes.last_ids[gone].find(id);
                    if (last != changes.last_ids[gone].end()) {
                        const std::string written = name(last->second);
                        std::string text = node.child_value();
                        text.replace(first, id.size(), written);
                        node.text().set(text.c_str());
                        changed = true;
                        dangling.push_back(written);
                    } else {
                        dangling.push_back(id);
                    }
                }
            }
            node = next_in_tree(node, element);
            continue;
        }
        const char* attribute_name = reference_attribute(node, element, kinds);
        pugi::xml_attribute attribute =
            attribute_name != nullptr ? node.attribute(attribute_name) : pugi::xml_attribute();
        bool remove = false;
        if (attribute) {
            const std::string id = attribute.value();
            for (int kind : kinds) {
                const auto found = changes.renamed[kind].find(id);
                if (found != changes.renamed[kind].end()) {
                    attribute.set_value(name(found->second).c_str());
                    changed = true;
                    break;
                }
                if (changes.gone[kind].count(id) != 0) {
                    // A record's compartment that is gone is left out; anything else naming it goes.
                    if (node == element && is_sbml_one_of(node, {"species", "compartment"})) {
                        node.remove_attribute(attribute);
                        changed = true;
                    } else {
                        remove = true;
                    }
                    break;
                }
            }
        }
        if (remove && node == element) {
            return Follow_result::remove;
        }
        if (remove) {
            removed.push_back(node);
            node = next_past(node, element);
            continue;
        }
        node = next_in_tree(node, element);
    }
    for (pugi::xml_node node : removed) {
        pugi::xml_node parent = node.parent();
        parent.remove_child(node);
        changed = true;
        // A list left without elements goes, unless a later list of its name would then be read in
        // its place; an event without assignments goes with it.
        for (const char* list = sbml_local_name(parent);
             parent != element && list != nullptr && std::strncmp(list, "listOf", 6) == 0 &&
             !next_sbml_sibling(parent, list) && !first_element(parent);
             list = sbml_local_name(parent)) {
            const bool assignments = std::strcmp(list, "listOfEventAssignments") == 0;
            pugi::xml_node above = parent.parent();
            above.remove_child(parent);
            if (assignments && above == element) {
                return Follow_result::remove;
            }
            parent = above;
        }
    }
    return changed ? Follow_result::changed : Follow_result::unchanged;
}

void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids, bool events) {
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
        if (!events && std::strcmp(list.second, "event") == 0) {
            continue;
        }
        for (const pugi::xml_node& node : sbml_children(model, list.first)) {
            for (const pugi::xml_node& item : sbml_children(node, list.second)) {
                add(item);
            }
        }
    }
}
