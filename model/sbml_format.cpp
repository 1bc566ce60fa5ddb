#include "model/sbml_format.h"

#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <cstring>

const char* const record_list_names[3] = {"listOfCompartments", "listOfSpecies", "listOfReactions"};
const char* const record_names[3] = {"compartment", "species", "reaction"};

namespace {

const char* const sbml_l2v1_namespace = "http://www.sbml.org/sbml/level2";

} // namespace

void set_header(pugi::xml_node& root) {
    root.append_attribute("xmlns") = sbml_l2v1_namespace;
    root.append_attribute("level") = "2";
    root.append_attribute("version") = "1";
}

Keep_scope keep_scope_of(const pugi::xml_node& sbml) {
    const pugi::xml_attribute level = sbml.attribute("level");
    return !level || read_number(level.value()) == 2.0 ? Keep_scope::everything : Keep_scope::notes_only;
}

void for_each_id_attribute(const pugi::xml_node& element,
                           const std::function<void(pugi::xml_attribute&)>& visit) {
    const auto at = [&visit](const pugi::xml_node& node, const char* name) {
        pugi::xml_attribute attribute = node.attribute(name);
        if (attribute) {
            visit(attribute);
        }
    };
    at(element, "id");
    if (std::strcmp(element.name(), "species") == 0) {
        at(element, "compartment");
    } else if (std::strcmp(element.name(), "compartment") == 0) {
        at(element, "outside");
    }
    for (const char* list : {"listOfReactants", "listOfProducts", "listOfModifiers"}) {
        for (const pugi::xml_node& reference : element.child(list).children()) {
            if (reference.type() == pugi::node_element) {
                at(reference, "species");
            }
        }
    }
}

pugi::xml_node bound_parameter(const pugi::xml_node& law, const char* key) {
    pugi::xml_node by_id;
    pugi::xml_node by_name;
    for (const pugi::xml_node& parameter : law.child("listOfParameters").children("parameter")) {
        if (std::strcmp(parameter.attribute("id").value(), key) == 0) {
            by_id = parameter;
        } else if (std::strcmp(parameter.attribute("name").value(), key) == 0) {
            by_name = parameter;
        }
    }
    return by_id ? by_id : by_name;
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
    for (pugi::xml_node node = notes.first_child(); node; node = next_in_tree(node, notes)) {
        const pugi::xml_node_type type = node.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && has_gene_key(node.value())) {
            return node;
        }
    }
    return pugi::xml_node();
}

void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes) {
    if (const pugi::xml_node text = gene_rule_text(notes)) {
        read_gene_ids(text.value(), genes);
    }
}
