#include "model/atomic_file.h"
#include "model/fba_model.h"
#include "model/sbml_text.h"
#include "model/written_ids.h"

#include <pugixml.hpp>

#include <cstdio>

namespace {

const char* const sbml_l2v1_namespace = "http://www.sbml.org/sbml/level2";
const char* const mathml_namespace = "http://www.w3.org/1998/Math/MathML";

// Passes pugixml's output to a file and remembers whether any write fell short.
class Checked_writer : public pugi::xml_writer {
  public:
    explicit Checked_writer(std::FILE* file) : file_(file) {}
    void write(const void* data, size_t size) override {
        if (!failed_ && std::fwrite(data, 1, size, file_) != size) {
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

  private:
    std::FILE* file_;
    bool failed_ = false;
};

// Makes every text of the document what XML 1.0 allows in UTF-8, writes each id as `Written_ids`
// names it, and remembers the first element that needed either, by its kind and its id as written,
// and the elements whose ids had to take a number to stay apart from another id.
class Xml_texts {
  public:
    explicit Xml_texts(const FBA_model& model) : ids_(model) {}
    std::string text(std::string value) {
        changed_ = make_xml_text(value) || changed_;
        return value;
    }
    std::string id(const std::string& value) {
        std::string written = ids_.name(value);
        changed_ = changed_ || written != value;
        return written;
    }
    // Closes an element's texts; id is the element's own id as the model holds it, written as
    // `id` gave it.
    void element(const char* kind, const std::string& id, const std::string& written) {
        if (changed_ && first_.empty()) {
            first_ = std::string(kind) + " " + written;
        }
        if (ids_.suffixed(id)) {
            suffixed_ += (suffixed_.empty() ? "" : ", ") + std::string(kind) + " " + written;
        }
        changed_ = false;
    }
    const std::string& first_changed() const { return first_; }
    const std::string& suffixed() const { return suffixed_; }

  private:
    Written_ids ids_;
    bool changed_ = false;
    std::string first_;
    std::string suffixed_;
};

void add_parameter(pugi::xml_node& list, const char* id, double value) {
    pugi::xml_node parameter = list.append_child("parameter");
    parameter.append_attribute("id") = id;
    parameter.append_attribute("value") = exact_number_text(value).c_str();
}

// Level 2 wants math in every kinetic law; COBRA-style files point it at a FLUX_VALUE parameter.
void add_kinetic_law(pugi::xml_node& reaction_node, const Reaction& reaction) {
    pugi::xml_node law = reaction_node.append_child("kineticLaw");
    pugi::xml_node math = law.append_child("math");
    math.append_attribute("xmlns") = mathml_namespace;
    math.append_child("ci").append_child(pugi::node_pcdata).set_value(" FLUX_VALUE ");
    // Both bounds always: a closed reaction without them opens to the defaults of other tools.
    pugi::xml_node parameters = law.append_child("listOfParameters");
    add_parameter(parameters, "LOWER_BOUND", reaction.lower_bound);
    add_parameter(parameters, "UPPER_BOUND", reaction.upper_bound);
    // An objective that is not a number counts as not zero.
    if (!(reaction.objective_coefficient == 0.0)) {
        add_parameter(parameters, "OBJECTIVE_COEFFICIENT", reaction.objective_coefficient);
    }
    add_parameter(parameters, "FLUX_VALUE", 0.0);
}

void add_references(pugi::xml_node& reaction, const char* name,
                    const std::map<std::string, double>& references, Xml_texts& texts) {
    if (references.empty()) {
        return;
    }
    pugi::xml_node list = reaction.append_child(name);
    for (const auto& entry : references) {
        pugi::xml_node reference = list.append_child("speciesReference");
        reference.append_attribute("species") = texts.id(entry.first).c_str();
        reference.append_attribute("stoichiometry") = exact_number_text(entry.second).c_str();
    }
}

void build_document(const FBA_model& model, pugi::xml_document& document, Xml_texts& texts) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node sbml = document.append_child("sbml");
    sbml.append_attribute("xmlns") = sbml_l2v1_namespace;
    sbml.append_attribute("level") = "2";
    sbml.append_attribute("version") = "1";
    pugi::xml_node model_node = sbml.append_child("model");
    // Both are optional in SBML, and an empty id is no id (a new model has neither).
    if (!model.model_id.empty()) {
        const std::string model_id = texts.id(model.model_id);
        model_node.append_attribute("id") = model_id.c_str();
        texts.element("model", model.model_id, model_id);
    }
    if (!model.flux_unit.empty()) {
        const std::string flux_unit = texts.id(model.flux_unit);
        model_node.append_child("listOfUnitDefinitions")
            .append_child("unitDefinition")
            .append_attribute("id") = flux_unit.c_str();
        texts.element("unitDefinition", model.flux_unit, flux_unit);
    }

    pugi::xml_node compartments = model_node.append_child("listOfCompartments");
    for (const auto& entry : model.compartments) {
        pugi::xml_node node = compartments.append_child("compartment");
        const std::string id = texts.id(entry.first);
        node.append_attribute("id") = id.c_str();
        node.append_attribute("name") = texts.text(entry.second.name).c_str();
        if (!entry.second.outside.empty()) {
            node.append_attribute("outside") = texts.id(entry.second.outside).c_str();
        }
        texts.element("compartment", entry.first, id);
    }

    pugi::xml_node species_list = model_node.append_child("listOfSpecies");
    for (const auto& entry : model.species) {
        const Species& species = entry.second;
        pugi::xml_node node = species_list.append_child("species");
        const std::string id = texts.id(entry.first);
        node.append_attribute("id") = id.c_str();
        if (!species.kegg.empty()) {
            node.append_attribute("kegg") = texts.text(species.kegg).c_str();
        }
        // Other tools show the whole name: a "_" with no formula after it would end up in it.
        const std::string name =
            species.formula.empty() ? species.name : species.name + "_" + species.formula;
        node.append_attribute("name") = texts.text(name).c_str();
        if (!species.compartment.empty()) {
            node.append_attribute("compartment") = texts.id(species.compartment).c_str();
        }
        // Without it a boundary species would stop being one on the next load.
        if (species.boundary_condition) {
            node.append_attribute("boundaryCondition") = "true";
        }
        texts.element("species", entry.first, id);
    }

    pugi::xml_node reactions = model_node.append_child("listOfReactions");
    for (const auto& entry : model.reactions) {
        const Reaction& reaction = entry.second;
        pugi::xml_node node = reactions.append_child("reaction");
        const std::string id = texts.id(entry.first);
        node.append_attribute("id") = id.c_str();
        if (!reaction.kegg.empty()) {
            node.append_attribute("kegg") = texts.text(reaction.kegg).c_str();
        }
        node.append_attribute("name") = texts.text(reaction.name).c_str();
        node.append_attribute("reversible") = reaction.reversible ? "true" : "false";

        std::string genes = "GENE_ASSOCIATION:";
        for (const std::string& gene : reaction.genes) {
            genes += " ";
            genes += gene;
        }
        node.append_child("notes").append_child(pugi::node_pcdata).set_value(texts.text(genes).c_str());
        add_references(node, "listOfReactants", reaction.reactants, texts);
        add_references(node, "listOfProducts", reaction.products, texts);
        add_kinetic_law(node, reaction);
        texts.element("reaction", entry.first, id);
    }
}

} // namespace

int FBA_model::save_sbml(const std::string& path) {
    if (path.empty()) {
        return save_failed;
    }
    pugi::xml_document document;
    Xml_texts texts(*this);
    build_document(*this, document, texts);
    // Streamed: a large model is not held twice in memory.
    const bool saved = write_file_atomically(path, [&document](std::FILE* file) {
        Checked_writer writer(file);
        document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
        return !writer.failed();
    });
    if (!saved) {
        return save_failed;
    }
    if (!texts.first_changed().empty()) {
        std::string escapes = "_xHH_ for each bad byte of an id";
        if (!texts.suffixed().empty()) {
            escapes += ", and _2, _3, ... after an id that this made equal to another: " + texts.suffixed();
        }
        std::printf("\n Warning! In FBA_model::save_sbml %s holds text that is not valid XML 1.0 in UTF-8! "
                    "Written with U+FFFD for each bad character (%s).\n",
                    texts.first_changed().c_str(), escapes.c_str());
    }
    print_model_box("Saved Model:", *this);
    return save_ok;
}
