#include "model/record_writer.h"

#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>

namespace {

const char* const mathml_namespace = "http://www.w3.org/1998/Math/MathML";
const char* const xhtml_namespace = "http://www.w3.org/1999/xhtml";
const char* const flux_value_id = "FLUX_VALUE";

bool same_number(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The first SBML child of node named one of names, or null.
pugi::xml_node first_of(const pugi::xml_node& node, std::initializer_list<const char*> names) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (is_sbml_one_of(child, names)) {
            return child;
        }
    }
    return pugi::xml_node();
}

// A new SBML child named local, before the first child named one of before, or last.
pugi::xml_node add_child_before(pugi::xml_node& node, const char* local,
                                std::initializer_list<const char*> before) {
    const std::string name = sbml_name_under(node, local);
    const pugi::xml_node next = first_of(node, before);
    return next ? node.insert_child_before(name.c_str(), next) : node.append_child(name.c_str());
}

pugi::xml_node add_sbml_child(pugi::xml_node& node, const char* local) {
    return node.append_child(sbml_name_under(node, local).c_str());
}

void add_parameter(pugi::xml_node& list, const char* id, double value) {
    pugi::xml_node parameter = add_sbml_child(list, "parameter");
    parameter.append_attribute("id") = id;
    parameter.append_attribute("value") = exact_number_text(value).c_str();
}

void add_flux_value_math(pugi::xml_node& math) {
    math.append_attribute("xmlns") = mathml_namespace;
    math.append_child("ci").append_child(pugi::node_pcdata).set_value(" FLUX_VALUE ");
}

double bound_value(const Reaction& reaction, int key) {
    switch (key) {
    case bound_lower:
        return reaction.lower_bound;
    case bound_upper:
        return reaction.upper_bound;
    default:
        return reaction.objective_coefficient;
    }
}

// Writes the bounds and the objective whose bits are in `keys` (Bound_key bits) into the kinetic
// law, in the parameters that hold them (a value unchanged keeps its text); a parameter or a law
// the element lacks is added. The rest of a law as read stays, its parameters in their order with
// all they carry.
void write_bounds(pugi::xml_node& reaction_node, const Reaction& reaction, unsigned keys) {
    if (keys == 0) {
        return;
    }
    pugi::xml_node law = sbml_child(reaction_node, "kineticLaw");
    bool added_math = false;
    pugi::xml_node parameters;
    if (!law) {
        law = add_sbml_child(reaction_node, "kineticLaw");
    } else {
        parameters = sbml_child(law, "listOfParameters");
    }
    // Level 2 wants math in every kinetic law; COBRA-style files point it at a FLUX_VALUE parameter.
    const auto has_math = [&law] {
        for (const pugi::xml_node& child : law.children()) {
            if (is_mathml(child, "math")) {
                return true;
            }
        }
        return false;
    };
    if (!has_math()) {
        pugi::xml_node math =
            parameters ? law.insert_child_before("math", parameters) : law.append_child("math");
        add_flux_value_math(math);
        added_math = true;
    }
    if (!parameters) {
        parameters = add_sbml_child(law, "listOfParameters");
    }
    const std::array<pugi::xml_node, 3> found = bound_parameters(law);
    for (int key = 0; key < 3; ++key) {
        if ((keys & (1u << key)) == 0) {
            continue;
        }
        const double value = bound_value(reaction, key);
        pugi::xml_node parameter = found[key];
        if (!parameter) {
            add_parameter(parameters, bound_keys[key], value);
        } else if (!parameter.attribute("value") ||
                   !same_number(read_number(parameter.attribute("value").value()), value)) {
            place_attribute(parameter, "value", exact_number_text(value), {"id", "name"});
        }
    }
    bool has_flux_value = false;
    for (const pugi::xml_node& parameter : sbml_children(parameters, "parameter")) {
        has_flux_value = has_flux_value || std::strcmp(parameter.attribute("id").value(), flux_value_id) == 0;
    }
    if (added_math && !has_flux_value) {
        add_parameter(parameters, flux_value_id, 0.0);
    }
}

// Writes the references of one side. Against as_read, references stay as read, in their order and
// with what they carry, while their species' coefficient is unchanged; a changed coefficient goes
// into the first reference of its species (and later ones go); references to species the side no
// longer has go; references the reader skipped (to species the file does not define) stay. New
// species follow in map order.
void write_references(pugi::xml_node& reaction, const char* name,
                      const std::map<std::string, double>& references,
                      const std::map<std::string, double>* as_read, Xml_texts& texts) {
    pugi::xml_node list = sbml_child(reaction, name);
    if (!list) {
        if (references.empty()) {
            return;
        }
        list = add_child_before(reaction, name, {"listOfProducts", "listOfModifiers", "kineticLaw"});
    }
    std::set<std::string> written;
    for (pugi::xml_node reference = sbml_child(list, "speciesReference"); reference;) {
        const pugi::xml_node next = next_sbml_sibling(reference, "speciesReference");
        const std::string species = reference.attribute("species").value();
        const auto found = references.find(species);
        const auto read =
            as_read != nullptr ? as_read->find(species) : std::map<std::string, double>::const_iterator();
        const bool was_read = as_read != nullptr && read != as_read->end();
        if (found == references.end()) {
            // A reference the reader skipped stays.
            if (was_read) {
                list.remove_child(reference);
            }
        } else if (was_read && same_number(read->second, found->second)) {
            place_attribute(reference, "species", texts.id(species), {});
            written.insert(species);
        } else if (written.insert(species).second) {
            place_attribute(reference, "species", texts.id(species), {});
            const pugi::xml_attribute stoichiometry = reference.attribute("stoichiometry");
            if (!stoichiometry || !same_number(read_number(stoichiometry.value()), found->second)) {
                place_attribute(reference, "stoichiometry", exact_number_text(found->second), {"species"});
            }
        } else {
            list.remove_child(reference);
        }
        reference = next;
    }
    for (const auto& entry : references) {
        if (written.count(entry.first) == 0) {
            pugi::xml_node reference = add_sbml_child(list, "speciesReference");
            place_attribute(reference, "species", texts.id(entry.first), {});
            place_attribute(reference, "stoichiometry", exact_number_text(entry.second), {"species"});
        }
    }
    // An empty list goes, unless a later list of the same name would then be read in its place.
    if (!first_element(list) && !next_sbml_sibling(list, name)) {
        reaction.remove_child(list);
    }
}

// The program's own rule: a paragraph in the notes' XHTML body, or one standing in notes itself.
void add_rule_paragraph(pugi::xml_node& notes, const std::string& rule) {
    const auto is_named = [](const pugi::xml_node& node, const char* local) {
        if (node.type() != pugi::node_element) {
            return false;
        }
        const char* colon = std::strrchr(node.name(), ':');
        return std::strcmp(colon == nullptr ? node.name() : colon + 1, local) == 0;
    };
    pugi::xml_node body;
    for (const pugi::xml_node& child : notes.children()) {
        if (is_named(child, "body")) {
            body = child;
        } else if (is_named(child, "html")) {
            for (const pugi::xml_node& inner : child.children()) {
                body = is_named(inner, "body") ? inner : body;
            }
        }
        if (body) {
            break;
        }
    }
    pugi::xml_node paragraph;
    if (body) {
        const char* colon = std::strrchr(body.name(), ':');
        const std::string prefix = colon == nullptr ? "" : std::string(body.name(), colon + 1);
        paragraph = body.append_child((prefix + "p").c_str());
    } else {
        paragraph = notes.append_child("html:p");
        paragraph.append_attribute("xmlns:html") = xhtml_namespace;
    }
    paragraph.append_child(pugi::node_pcdata).set_value(rule.c_str());
}

// Notes as read stay as read while the genes are those read from them; otherwise only the text of
// the gene rule is replaced by the gene list.
void write_notes(pugi::xml_node& reaction_node, const Reaction& reaction, Xml_texts& texts) {
    pugi::xml_node notes = sbml_child(reaction_node, "notes");
    if (notes) {
        std::set<std::string> read;
        read_notes_genes(notes, read);
        if (read == reaction.genes) {
            return;
        }
    }
    // The genes are a set: joined by "or", the rule reads in other tools as the same genes (a bare
    // list is no rule to them), and here "or" is read as a separator.
    std::string genes = "GENE_ASSOCIATION:";
    for (const std::string& gene : reaction.genes) {
        genes += genes.size() == std::strlen("GENE_ASSOCIATION:") ? " " : " or ";
        genes += gene;
    }
    genes = texts.text(genes);
    if (!notes) {
        notes = reaction_node.prepend_child(sbml_name_under(reaction_node, "notes").c_str());
    } else if (pugi::xml_node text = gene_rule_text(notes)) {
        text.set_value(genes.c_str());
        return;
    }
    add_rule_paragraph(notes, genes);
}

// Gives an element its id as written, which it returns.
std::string start_element(pugi::xml_node& node, const std::string& id, Xml_texts& texts) {
    std::string written = texts.id(id);
    place_attribute(node, "id", written, {});
    return written;
}

// The kegg attribute, left as read while the field is what it read as.
void write_kegg(pugi::xml_node& node, const std::string& value, const std::string* read, Xml_texts& texts) {
    if (read != nullptr && value == *read) {
        return;
    }
    if (value.empty()) {
        node.remove_attribute("kegg");
    } else {
        place_attribute(node, "kegg", texts.text(value), {"id"});
    }
}

} // namespace

void place_attribute(pugi::xml_node& node, const char* name, const std::string& value,
                     std::initializer_list<const char*> after) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        pugi::xml_attribute anchor;
        for (const pugi::xml_attribute& other : node.attributes()) {
            if (is_one_of(other.name(), after)) {
                anchor = other;
            }
        }
        attribute = anchor ? node.insert_attribute_after(name, anchor) : node.prepend_attribute(name);
    }
    if (value != attribute.value()) {
        attribute.set_value(value.c_str());
    }
}

bool ids_written_as_they_are(const Compartment& compartment, Xml_texts& texts) {
    return compartment.outside.empty() || texts.is_written_as_it_is(compartment.outside);
}

bool ids_written_as_they_are(const Species& species, Xml_texts& texts) {
    return species.compartment.empty() || texts.is_written_as_it_is(species.compartment);
}

bool ids_written_as_they_are(const Reaction& reaction, Xml_texts& texts) {
    for (const auto* side : {&reaction.reactants, &reaction.products}) {
        for (const auto& entry : *side) {
            if (!texts.is_written_as_it_is(entry.first)) {
                return false;
            }
        }
    }
    return true;
}

void write_compartment(pugi::xml_node node, const std::string& id, const Compartment& compartment,
                       const Compartment* as_read, Xml_texts& texts) {
    const std::string written = start_element(node, id, texts);
    if (as_read == nullptr || compartment.name != as_read->name) {
        place_attribute(node, "name", texts.text(compartment.name), {"id"});
    }
    if (as_read == nullptr || compartment.outside != as_read->outside ||
        !texts.is_written_as_it_is(compartment.outside)) {
        if (compartment.outside.empty()) {
            node.remove_attribute("outside");
        } else {
            place_attribute(node, "outside", texts.id(compartment.outside), {"id", "name"});
        }
    }
    texts.element("compartment", id, written);
}

void write_species(pugi::xml_node node, const std::string& id, const Species& species, const Species* as_read,
                   Xml_texts& texts) {
    const std::string written = start_element(node, id, texts);
    write_kegg(node, species.kegg, as_read != nullptr ? &as_read->kegg : nullptr, texts);
    if (as_read == nullptr || species.name != as_read->name || species.formula != as_read->formula) {
        // Other tools show the whole name: a "_" with no formula after it would end up in it.
        const std::string name =
            species.formula.empty() ? species.name : species.name + "_" + species.formula;
        place_attribute(node, "name", texts.text(name), {"id", "kegg"});
    }
    if (as_read == nullptr || species.compartment != as_read->compartment ||
        !texts.is_written_as_it_is(species.compartment)) {
        if (species.compartment.empty()) {
            node.remove_attribute("compartment");
        } else {
            place_attribute(node, "compartment", texts.id(species.compartment), {"id", "kegg", "name"});
        }
    }
    if (as_read == nullptr || species.boundary_condition != as_read->boundary_condition) {
        // Without it a boundary species would stop being one on the next load.
        if (species.boundary_condition) {
            place_attribute(node, "boundaryCondition", "true", {"id", "kegg", "name", "compartment"});
        } else {
            node.remove_attribute("boundaryCondition");
        }
    }
    texts.element("species", id, written);
}

void write_reaction(pugi::xml_node node, const std::string& id, const Reaction& reaction,
                    const Reaction_as_read* read, Xml_texts& texts) {
    const Reaction* as_read = read != nullptr ? &read->fields : nullptr;
    const std::string written = start_element(node, id, texts);
    write_kegg(node, reaction.kegg, as_read != nullptr ? &as_read->kegg : nullptr, texts);
    if (as_read == nullptr || reaction.name != as_read->name) {
        place_attribute(node, "name", texts.text(reaction.name), {"id", "kegg"});
    }
    if (as_read == nullptr || reaction.reversible != as_read->reversible) {
        place_attribute(node, "reversible", reaction.reversible ? "true" : "false", {"id", "kegg", "name"});
    }
    if (as_read == nullptr || reaction.genes != as_read->genes) {
        write_notes(node, reaction, texts);
    }
    const bool ids = ids_written_as_they_are(reaction, texts);
    if (as_read == nullptr || reaction.reactants != as_read->reactants || !ids) {
        write_references(node, "listOfReactants", reaction.reactants,
                         as_read != nullptr ? &as_read->reactants : nullptr, texts);
    }
    if (as_read == nullptr || reaction.products != as_read->products || !ids) {
        write_references(node, "listOfProducts", reaction.products,
                         as_read != nullptr ? &as_read->products : nullptr, texts);
    }
    // Bounds and the objective are written where the file had them or the user set them: a file
    // without them leaves them to the defaults of the tools that read it. An element that holds its
    // kinetic law as read has those the file had already; one of another level gets them back. A new
    // reaction gets both bounds (closed without them, it would open to those defaults) and an
    // objective other than 0.
    unsigned keys = 0;
    for (int key = 0; key < 3; ++key) {
        bool write = false;
        if (read == nullptr) {
            write = key != bound_objective || !(reaction.objective_coefficient == 0.0);
        } else {
            write = !same_number(bound_value(reaction, key), bound_value(*as_read, key)) ||
                    (!read->bounds_kept && (read->bounds_in_file & (1u << key)) != 0);
        }
        keys |= write ? 1u << key : 0u;
    }
    write_bounds(node, reaction, keys);
    texts.element("reaction", id, written);
}
