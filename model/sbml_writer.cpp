#include "model/atomic_file.h"
#include "model/fba_model.h"
#include "model/sbml_kept.h"
#include "model/sbml_text.h"
#include "model/written_ids.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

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
    bool is_written_as_it_is(const std::string& value) { return ids_.name(value) == value; }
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

const char* const xhtml_namespace = "http://www.w3.org/1999/xhtml";
const char* const lower_bound_id = "LOWER_BOUND";
const char* const upper_bound_id = "UPPER_BOUND";
const char* const objective_id = "OBJECTIVE_COEFFICIENT";
const char* const flux_value_id = "FLUX_VALUE";

bool same_number(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The first child element of node named one of names, or null.
pugi::xml_node first_of(const pugi::xml_node& node, std::initializer_list<const char*> names) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && is_one_of(child.name(), names)) {
            return child;
        }
    }
    return pugi::xml_node();
}

// A new child named name, before the first child named one of before, or last.
pugi::xml_node add_child_before(pugi::xml_node& node, const char* name,
                                std::initializer_list<const char*> before) {
    const pugi::xml_node next = first_of(node, before);
    return next ? node.insert_child_before(name, next) : node.append_child(name);
}

// Sets an attribute; one the element does not have yet goes after the last of `after` that it
// has, or first: the attributes the program writes keep their order, those kept follow as read.
void place_attribute(pugi::xml_node& node, const char* name, const char* value,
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
    attribute.set_value(value);
}

void place_attribute(pugi::xml_node& node, const char* name, const std::string& value,
                     std::initializer_list<const char*> after) {
    place_attribute(node, name, value.c_str(), after);
}

bool is_plain_text(const char* text) {
    for (; *text != '\0'; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
            return false;
        }
    }
    return true;
}

// Kept content went through a lenient parser: every name, value and text is made what XML allows,
// and a repeated attribute, which the reader never looks at, is dropped.
void make_kept_xml(pugi::xml_node top, Xml_texts& texts) {
    const auto fix = [&texts](const char* text, auto set) {
        if (!is_plain_text(text)) {
            const std::string made = texts.text(text);
            if (made != text) {
                set(made.c_str());
            }
        }
    };
    for (pugi::xml_node node = top; node; node = next_in_tree(node, top)) {
        if (node.type() == pugi::node_element) {
            fix(node.name(), [&node](const char* made) { node.set_name(made); });
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
                const pugi::xml_attribute next = attribute.next_attribute();
                bool repeated = false;
                for (pugi::xml_attribute before = node.first_attribute(); before != attribute && !repeated;
                     before = before.next_attribute()) {
                    repeated = std::strcmp(before.name(), attribute.name()) == 0;
                }
                if (repeated) {
                    node.remove_attribute(attribute);
                } else {
                    fix(attribute.name(), [&attribute](const char* made) { attribute.set_name(made); });
                    fix(attribute.value(), [&attribute](const char* made) { attribute.set_value(made); });
                }
                attribute = next;
            }
        } else {
            fix(node.value(), [&node](const char* made) { node.set_value(made); });
        }
    }
}

// The ids an element names besides its own.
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

// Marks the place of an element that is written as the text it was read as (Splicing_writer).
const char* const splice_mark = "<?qm ";

template <typename Record> bool is_strict(const Kept_element<Record>& kept) {
    signed char strict = kept.strict.load(std::memory_order_relaxed);
    if (strict < 0) {
        strict = (kept.spelled ? is_strict_source(kept.xml()) : is_strict_xml(kept.xml())) ? 1 : 0;
        kept.strict.store(strict, std::memory_order_relaxed);
    }
    return strict == 1;
}

template <typename Record>
bool written_as_read(const std::string& id, const Record& record, Xml_texts& texts, bool splicing) {
    return splicing && record.kept && record.kept->exact && id == record.kept->id &&
           field_key(record) == record.kept->fields && texts.is_written_as_it_is(id) &&
           ids_written_as_they_are(record, texts) && is_strict(*record.kept);
}

// The elements of records in map order: a mark for those written as read, the others as read
// parsed in one go (one buffer rather than one per element) or new. pieces gets the text of each
// mark.
template <typename Record>
std::vector<pugi::xml_node> add_elements(pugi::xml_node& list, const char* name,
                                         const std::map<std::string, Record>& records, Xml_texts& texts,
                                         bool splicing, std::vector<std::string_view>& pieces) {
    std::vector<bool> as_read;
    as_read.reserve(records.size());
    std::string buffer;
    std::size_t kept = 0;
    for (const auto& entry : records) {
        as_read.push_back(written_as_read(entry.first, entry.second, texts, splicing));
        if (entry.second.kept && !as_read.back()) {
            buffer += entry.second.kept->xml();
            buffer += '\n';
            ++kept;
        }
    }
    const pugi::xml_node before = list.last_child();
    std::vector<pugi::xml_node> parsed;
    if (kept > 0) {
        parsed.reserve(kept);
        const bool ok =
            list.append_buffer(buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_utf8);
        for (pugi::xml_node node = before ? before.next_sibling() : list.first_child(); ok && node;
             node = node.next_sibling()) {
            parsed.push_back(node);
        }
        bool as_expected = ok && parsed.size() == kept;
        for (std::size_t i = 0; i < parsed.size() && as_expected; ++i) {
            as_expected = parsed[i].type() == pugi::node_element && std::strcmp(parsed[i].name(), name) == 0;
        }
        if (!as_expected) {
            // Cannot happen for text the reader printed; the fields alone are written then.
            while (list.last_child() != before) {
                list.remove_child(list.last_child());
            }
            parsed.clear();
        }
    }
    std::string().swap(buffer);
    std::vector<pugi::xml_node> elements;
    elements.reserve(records.size());
    std::size_t next = 0;
    std::size_t i = 0;
    for (const auto& entry : records) {
        const bool mark = as_read[i++];
        if (!mark && entry.second.kept && next < parsed.size()) {
            elements.push_back(parsed[next++]);
            continue;
        }
        const pugi::xml_node_type type = mark ? pugi::node_pi : pugi::node_element;
        pugi::xml_node node;
        if (elements.empty()) {
            node =
                next < parsed.size() ? list.insert_child_before(type, parsed[next]) : list.append_child(type);
        } else {
            node = list.insert_child_after(type, elements.back());
        }
        if (mark) {
            node.set_name("qm");
            node.set_value(std::to_string(pieces.size()).c_str());
            pieces.push_back(entry.second.kept->xml());
        } else {
            node.set_name(name);
        }
        elements.push_back(node);
    }
    return elements;
}

// Writes the document's text with each mark replaced by its element's text as read, which the
// reader printed with the same indentation.
class Splicing_writer : public pugi::xml_writer {
  public:
    Splicing_writer(pugi::xml_writer& out, const std::vector<std::string_view>& pieces)
        : out_(out), pieces_(pieces) {}
    void write(const void* data, size_t size) override {
        pending_.append(static_cast<const char*>(data), size);
        std::size_t from = 0;
        const std::size_t mark_size = std::strlen(splice_mark);
        for (std::size_t at = pending_.find(splice_mark); at != std::string::npos;
             at = pending_.find(splice_mark, from)) {
            const std::size_t end = pending_.find("?>", at);
            if (end == std::string::npos) {
                break;
            }
            out_.write(pending_.data() + from, at - from);
            const std::size_t index = std::strtoul(pending_.c_str() + at + mark_size, nullptr, 10);
            const std::string_view piece = pieces_.at(index);
            out_.write(piece.data(), piece.size());
            from = end + 2;
        }
        const std::size_t partial = pending_.find(splice_mark, from);
        std::size_t keep = partial != std::string::npos ? partial : pending_.size();
        if (partial == std::string::npos && keep >= from + mark_size) {
            keep -= mark_size - 1; // may be the start of a mark
        } else if (partial == std::string::npos) {
            keep = from;
        }
        out_.write(pending_.data() + from, keep - from);
        pending_.erase(0, keep);
    }
    void finish() {
        out_.write(pending_.data(), pending_.size());
        pending_.clear();
    }

  private:
    pugi::xml_writer& out_;
    const std::vector<std::string_view>& pieces_;
    std::string pending_;
};

// Marks are safe only while no text as read holds one (a CDATA section could).
bool may_splice(const FBA_model& model) {
    const auto holds_mark = [](std::string_view text) {
        return text.find(splice_mark) != std::string_view::npos;
    };
    if (model.kept && holds_mark(model.kept->root)) {
        return false;
    }
    for (const auto& entry : model.compartments) {
        if (entry.second.kept && holds_mark(entry.second.kept->xml())) {
            return false;
        }
    }
    for (const auto& entry : model.species) {
        if (entry.second.kept && holds_mark(entry.second.kept->xml())) {
            return false;
        }
    }
    for (const auto& entry : model.reactions) {
        if (entry.second.kept && holds_mark(entry.second.kept->xml())) {
            return false;
        }
    }
    return true;
}

void add_parameter(pugi::xml_node& list, const char* id, double value) {
    pugi::xml_node parameter = list.append_child("parameter");
    parameter.append_attribute("id") = id;
    parameter.append_attribute("value") = exact_number_text(value).c_str();
}

void add_flux_value_math(pugi::xml_node& math) {
    math.append_attribute("xmlns") = mathml_namespace;
    math.append_child("ci").append_child(pugi::node_pcdata).set_value(" FLUX_VALUE ");
}

// Level 2 wants math in every kinetic law; COBRA-style files point it at a FLUX_VALUE parameter.
void add_kinetic_law(pugi::xml_node& reaction_node, const Reaction& reaction) {
    pugi::xml_node law = reaction_node.append_child("kineticLaw");
    pugi::xml_node math = law.append_child("math");
    add_flux_value_math(math);
    // Both bounds always: a closed reaction without them opens to the defaults of other tools.
    pugi::xml_node parameters = law.append_child("listOfParameters");
    add_parameter(parameters, lower_bound_id, reaction.lower_bound);
    add_parameter(parameters, upper_bound_id, reaction.upper_bound);
    // An objective that is not a number counts as not zero.
    if (!(reaction.objective_coefficient == 0.0)) {
        add_parameter(parameters, objective_id, reaction.objective_coefficient);
    }
    add_parameter(parameters, flux_value_id, 0.0);
}

// A kinetic law as read keeps its parameters in their order with all they carry; the bounds and
// the objective take their current values (a value unchanged since reading keeps its text).
void update_kinetic_law(pugi::xml_node& law, const Reaction& reaction) {
    pugi::xml_node parameters = law.child("listOfParameters");
    bool added_math = false;
    if (!law.child("math")) {
        pugi::xml_node math =
            parameters ? law.insert_child_before("math", parameters) : law.append_child("math");
        add_flux_value_math(math);
        added_math = true;
    }
    if (!parameters) {
        parameters = law.append_child("listOfParameters");
    }
    bool has[3] = {false, false, false};
    bool has_flux_value = false;
    const char* const ids[3] = {lower_bound_id, upper_bound_id, objective_id};
    const double values[3] = {reaction.lower_bound, reaction.upper_bound, reaction.objective_coefficient};
    for (pugi::xml_node parameter = parameters.child("parameter"); parameter;
         parameter = parameter.next_sibling("parameter")) {
        const char* id = parameter.attribute("id").value();
        has_flux_value = has_flux_value || std::strcmp(id, flux_value_id) == 0;
        for (int i = 0; i < 3; ++i) {
            if (std::strcmp(id, ids[i]) != 0) {
                continue;
            }
            has[i] = true;
            if (!same_number(read_number(parameter.attribute("value").value()), values[i])) {
                place_attribute(parameter, "value", exact_number_text(values[i]), {"id"});
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!has[i]) {
            add_parameter(parameters, ids[i], values[i]);
        }
    }
    if (!has[2] && !(values[2] == 0.0)) {
        add_parameter(parameters, ids[2], values[2]);
    }
    if (added_math && !has_flux_value) {
        add_parameter(parameters, flux_value_id, 0.0);
    }
}

// Writes the references of one side: those as read in their order, keeping what they carry and
// their stoichiometry text while the value is unchanged, then new ones in map order; references
// the reaction no longer has go.
void write_references(pugi::xml_node& reaction, const char* name,
                      const std::map<std::string, double>& references, Xml_texts& texts) {
    pugi::xml_node list = reaction.child(name);
    if (!list) {
        if (references.empty()) {
            return;
        }
        list = add_child_before(reaction, name, {"listOfProducts", "listOfModifiers", "kineticLaw"});
    }
    std::set<std::string> written;
    const auto write = [&](pugi::xml_node& reference, const std::string& species, double value,
                           bool as_read) {
        place_attribute(reference, "species", texts.id(species), {});
        const pugi::xml_attribute stoichiometry = reference.attribute("stoichiometry");
        const double read_value = stoichiometry ? read_number(stoichiometry.value()) : 1.0;
        if (!as_read || !same_number(read_value, value)) {
            place_attribute(reference, "stoichiometry", exact_number_text(value), {"species"});
        }
    };
    for (pugi::xml_node reference = list.child("speciesReference"); reference;) {
        pugi::xml_node next = reference.next_sibling("speciesReference");
        const std::string species = reference.attribute("species").value();
        const auto found = references.find(species);
        if (found != references.end() && written.insert(species).second) {
            write(reference, species, found->second, true);
        } else {
            list.remove_child(reference);
        }
        reference = next;
    }
    for (const auto& entry : references) {
        if (written.count(entry.first) == 0) {
            pugi::xml_node reference = list.append_child("speciesReference");
            write(reference, entry.first, entry.second, false);
        }
    }
    // An empty list goes, unless a later list of the same name would then be read in its place.
    if (!list.first_child() && !list.next_sibling(name)) {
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
    pugi::xml_node notes = reaction_node.child("notes");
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
        notes = reaction_node.prepend_child("notes");
    } else if (pugi::xml_node text = gene_rule_text(notes)) {
        text.set_value(genes.c_str());
        return;
    }
    add_rule_paragraph(notes, genes);
}

// Makes an element as read what XML allows and gives it its id as written, which it returns.
std::string start_element(pugi::xml_node& node, const std::string& id, bool read, Xml_texts& texts) {
    if (read) {
        make_kept_xml(node, texts);
    }
    std::string written = texts.id(id);
    place_attribute(node, "id", written, {});
    return written;
}

void write_compartment(pugi::xml_node node, const std::string& id, const Compartment& compartment,
                       Xml_texts& texts) {
    const bool read = static_cast<bool>(compartment.kept);
    const std::string written = start_element(node, id, read, texts);
    const pugi::xml_attribute name = node.attribute("name");
    if (!read || compartment.name != (name ? name.value() : "")) {
        place_attribute(node, "name", texts.text(compartment.name), {"id"});
    }
    if (!compartment.outside.empty()) {
        place_attribute(node, "outside", texts.id(compartment.outside), {"id", "name"});
    } else {
        node.remove_attribute("outside");
    }
    texts.element("compartment", id, written);
}

// The kegg attribute, left as read while the field is what it reads as.
void write_kegg(pugi::xml_node& node, const std::string& value, bool read, Xml_texts& texts) {
    const pugi::xml_attribute kegg = node.attribute("kegg");
    const char* read_kegg = kegg && !has_blank_only(kegg.value()) ? kegg.value() : "";
    if (!read || value != read_kegg) {
        if (value.empty()) {
            node.remove_attribute("kegg");
        } else {
            place_attribute(node, "kegg", texts.text(value), {"id"});
        }
    }
}

void write_species(pugi::xml_node node, const std::string& id, const Species& species, Xml_texts& texts) {
    const bool read = static_cast<bool>(species.kept);
    const std::string written = start_element(node, id, read, texts);
    write_kegg(node, species.kegg, read, texts);
    // The name as read while it still splits into the name and formula: other tools show it whole.
    const char* read_name = node.attribute("name").value();
    const char* cut = std::strchr(read_name, '_');
    const bool name_as_read =
        cut == nullptr ? species.name == read_name && species.formula.empty()
                       : species.name.compare(0, std::string::npos, read_name, cut - read_name) == 0 &&
                             species.formula == cut + 1;
    if (!read || !name_as_read) {
        // Other tools show the whole name: a "_" with no formula after it would end up in it.
        const std::string name =
            species.formula.empty() ? species.name : species.name + "_" + species.formula;
        place_attribute(node, "name", texts.text(name), {"id", "kegg"});
    }
    if (!species.compartment.empty()) {
        place_attribute(node, "compartment", texts.id(species.compartment), {"id", "kegg", "name"});
    } else {
        node.remove_attribute("compartment");
    }
    if (!read || species.boundary_condition != is_true(node.attribute("boundaryCondition").value())) {
        // Without it a boundary species would stop being one on the next load.
        if (species.boundary_condition) {
            place_attribute(node, "boundaryCondition", "true", {"id", "kegg", "name", "compartment"});
        } else {
            node.remove_attribute("boundaryCondition");
        }
    }
    texts.element("species", id, written);
}

void write_reaction(pugi::xml_node node, const std::string& id, const Reaction& reaction, Xml_texts& texts) {
    const bool read = static_cast<bool>(reaction.kept);
    const std::string written = start_element(node, id, read, texts);
    write_kegg(node, reaction.kegg, read, texts);
    const pugi::xml_attribute name = node.attribute("name");
    if (!read || reaction.name != (name ? name.value() : "")) {
        place_attribute(node, "name", texts.text(reaction.name), {"id", "kegg"});
    }
    const pugi::xml_attribute reversible = node.attribute("reversible");
    if (!read || reaction.reversible != (!reversible || is_true(reversible.value()))) {
        place_attribute(node, "reversible", reaction.reversible ? "true" : "false", {"id", "kegg", "name"});
    }
    write_notes(node, reaction, texts);
    write_references(node, "listOfReactants", reaction.reactants, texts);
    write_references(node, "listOfProducts", reaction.products, texts);
    if (pugi::xml_node law = node.child("kineticLaw")) {
        update_kinetic_law(law, reaction);
    } else {
        add_kinetic_law(node, reaction);
    }
    texts.element("reaction", id, written);
}

bool has_flux_unit(const FBA_model& model) {
    return !model.flux_unit.empty() && model.flux_unit != "nan";
}

// The root and model as read; the first unit definition names the flux unit.
void write_kept_root(const FBA_model& model, pugi::xml_document& document, Xml_texts& texts,
                     pugi::xml_node& model_node) {
    const std::string& kept = model.kept->root;
    const pugi::xml_node before = document.last_child();
    pugi::xml_node sbml;
    if (document.append_buffer(kept.data(), kept.size(), pugi::parse_default, pugi::encoding_utf8)) {
        sbml = document.child("sbml");
    }
    if (!sbml) {
        while (document.last_child() != before) {
            document.remove_child(document.last_child());
        }
        sbml = document.append_child("sbml");
        set_header(sbml);
    }
    make_kept_xml(sbml, texts);
    model_node = sbml.child("model");
    if (!model_node) {
        model_node = sbml.append_child("model");
    }
    pugi::xml_attribute id = model_node.attribute("id");
    std::string written;
    if (id ? model.model_id == id.value() : model.model_id == "nan") {
        if (id) {
            written = texts.id(model.model_id);
            id.set_value(written.c_str());
        }
    } else if (model.model_id.empty()) {
        model_node.remove_attribute("id");
    } else {
        written = texts.id(model.model_id);
        place_attribute(model_node, "id", written, {});
    }
    texts.element("model", model.model_id, written);

    pugi::xml_node units = model_node.child("listOfUnitDefinitions");
    if (!units && has_flux_unit(model)) {
        units = add_child_before(model_node, "listOfUnitDefinitions",
                                 {"listOfCompartmentTypes", "listOfSpeciesTypes", "listOfCompartments",
                                  "listOfSpecies", "listOfParameters", "listOfReactions"});
    }
    pugi::xml_node unit = units.child("unitDefinition");
    if (!unit && has_flux_unit(model)) {
        unit = units.append_child("unitDefinition");
    }
    if (unit && !model.flux_unit.empty() && (has_flux_unit(model) || unit.attribute("id"))) {
        const std::string flux_unit = texts.id(model.flux_unit);
        place_attribute(unit, "id", flux_unit, {});
        texts.element("unitDefinition", model.flux_unit, flux_unit);
    }
}

pugi::xml_node records_list(pugi::xml_node& model_node, const char* name, bool needed,
                            std::initializer_list<const char*> before) {
    pugi::xml_node list = model_node.child(name);
    if (!list && needed) {
        list = add_child_before(model_node, name, before);
    }
    return list;
}

// The records' elements in list; those written as read only marked (add_elements).
template <typename Record, typename Write>
void write_records(pugi::xml_node& list, const char* name, const std::map<std::string, Record>& records,
                   Xml_texts& texts, bool splicing, std::vector<std::string_view>& pieces, Write write) {
    const std::vector<pugi::xml_node> nodes = add_elements(list, name, records, texts, splicing, pieces);
    std::size_t i = 0;
    for (const auto& entry : records) {
        const pugi::xml_node node = nodes[i++];
        if (node.type() == pugi::node_element) {
            write(node, entry.first, entry.second, texts);
        }
    }
}

// pieces gets the text of every element the document marks to be written as read.
void build_document(const FBA_model& model, pugi::xml_document& document, Xml_texts& texts,
                    std::vector<std::string_view>& pieces) {
    const bool splicing = may_splice(model);
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node model_node;
    if (model.kept) {
        write_kept_root(model, document, texts, model_node);
    } else {
        pugi::xml_node sbml = document.append_child("sbml");
        set_header(sbml);
        model_node = sbml.append_child("model");
        std::string model_id;
        if (!model.model_id.empty()) {
            model_id = texts.id(model.model_id);
            model_node.append_attribute("id") = model_id.c_str();
        }
        texts.element("model", model.model_id, model_id);
        if (!model.flux_unit.empty()) {
            const std::string flux_unit = texts.id(model.flux_unit);
            model_node.append_child("listOfUnitDefinitions")
                .append_child("unitDefinition")
                .append_attribute("id") = flux_unit.c_str();
            texts.element("unitDefinition", model.flux_unit, flux_unit);
        }
    }
    // A file without compartments keeps having no list of them.
    pugi::xml_node compartments =
        records_list(model_node, "listOfCompartments", !model.kept || !model.compartments.empty(),
                     {"listOfSpecies", "listOfParameters", "listOfReactions"});
    write_records(compartments, "compartment", model.compartments, texts, splicing, pieces,
                  write_compartment);
    pugi::xml_node species =
        records_list(model_node, "listOfSpecies", true, {"listOfParameters", "listOfReactions"});
    write_records(species, "species", model.species, texts, splicing, pieces, write_species);
    pugi::xml_node reactions = records_list(model_node, "listOfReactions", true, {"listOfEvents"});
    write_records(reactions, "reaction", model.reactions, texts, splicing, pieces, write_reaction);
}

} // namespace

int FBA_model::save_sbml(const std::string& path, std::vector<std::string>* warnings) {
    if (warnings != nullptr) {
        warnings->clear();
    }
    if (path.empty()) {
        return save_failed;
    }
    pugi::xml_document document;
    Xml_texts texts(*this);
    std::vector<std::string_view> pieces;
    build_document(*this, document, texts, pieces);
    // Streamed: a large model is not held twice in memory.
    const bool saved = write_file_atomically(path, [&document, &pieces](std::FILE* file) {
        Checked_writer writer(file);
        Splicing_writer splicing(writer, pieces);
        document.save(splicing, "\t", pugi::format_indent, pugi::encoding_utf8);
        splicing.finish();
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
    mark_saved();
    print_model_box("Saved Model:", *this);
    return save_ok;
}
