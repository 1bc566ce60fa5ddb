#include "model/fba_model.h"
#include "model/kept_file.h"
#include "model/kept_references.h"
#include "model/record_fields.h"
#include "model/save_losses.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <pugixml.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// Where a failed load says why, for the caller to show beside the console.
thread_local std::string* load_failure = nullptr;

// Prints an error of a load and keeps it, less its framing of line ends and blanks.
void print_error(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (load_failure != nullptr) {
        const std::size_t first = text.find_first_not_of("\n ");
        const std::size_t last = text.find_last_not_of("\n ");
        *load_failure = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    }
}

// Whether a file of size bytes may fit in text at all: not when it is larger than the machine's
// memory and swap together, which no allocation could give (some systems promise it and kill the
// program once it is used). A file that passes may still not fit; the allocation then says so.
bool could_hold(off_t size, const std::string& text) {
    const unsigned long long bytes = size > 0 ? static_cast<unsigned long long>(size) : 0;
    if (bytes > text.max_size()) {
        return false;
    }
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0) {
        return true;
    }
    const unsigned long long unit = memory.mem_unit > 0 ? memory.mem_unit : 1;
    return bytes / unit <= static_cast<unsigned long long>(memory.totalram) + memory.totalswap;
}

// Reads the whole file; false when it cannot be opened or read, is no regular file (a pipe would
// wait for a writer and a device may never end) or cannot be held in memory.
bool read_file(const std::string& path, std::string& text) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Opened without waiting and checked again, as the name may stand for another file by now; the
    // reads then block as usual.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = nullptr;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0 ||
        (file = fdopen(fd, "rb")) == nullptr) {
        close(fd);
        return false;
    }
    if (!could_hold(info.st_size, text)) {
        std::fclose(file);
        return false;
    }
    try {
        // Read straight into the text, not through a buffer copied after. The file may have grown
        // since: then the text grows too.
        std::size_t size = 0;
        text.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
        for (;;) {
            if (size == text.size()) {
                char more[1 << 12];
                const std::size_t got = std::fread(more, 1, sizeof(more), file);
                if (got == 0) {
                    break;
                }
                text.append(more, got);
                size += got;
                continue;
            }
            const std::size_t got = std::fread(&text[size], 1, text.size() - size, file);
            if (got == 0) {
                break;
            }
            size += got;
        }
        text.resize(size);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return false;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// The ids of the species read, looked up for each species reference: a look into the map of species
// costs as much as the rest of reading a reference.
using Species_ids = std::unordered_set<std::string_view>;

// Reads the references of one side; a species named twice counts with the sum of its coefficients.
void read_references(const Child_scope& list, const std::string& reaction_id, const Species_ids& species_ids,
                     bool reactants, std::map<std::string, double>& into, std::set<std::string>& unread) {
    for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
        const pugi::xml_attribute species = reference.attribute("species");
        if (!species) {
            std::printf("\n\n Warning! In FBA_model::load could not load reactant species!\n\n");
            continue;
        }
        if (species_ids.count(species.value()) == 0) {
            std::printf(reactants
                            ? "\n Warning! In FBA_model::load could not find reactant %s from reaction %s "
                              "in species list. Skipping empty reactant!"
                            : "\n Warning! In FBA_model::load could not find product %s from reaction %s "
                              "in species list. Skipping empty product!",
                        species.value(), reaction_id.c_str());
            unread.insert(species.value());
            continue;
        }
        double stoichiometry = 1.0;
        const pugi::xml_attribute value = reference.attribute("stoichiometry");
        if (value) {
            stoichiometry = read_number(value.value());
        } else {
            std::printf(reactants
                            ? "\n Warning! In FBA_model::load could not load reactant stoichiometry for %s! "
                              "Assumed = 1.0."
                            : "\n Warning! In FBA_model::load could not load product stoichiometry for %s! "
                              "Assumed = 1.0.",
                        reaction_id.c_str());
        }
        const auto added = into.emplace(species.value(), stoichiometry);
        if (!added.second) {
            added.first->second += stoichiometry;
        }
    }
}

// Reads the bounds and the objective from a reaction's kinetic law; returns the Bound_key bits of the
// parameters found.
unsigned read_parameters(const Child_scope& law, Reaction& reaction) {
    const std::array<pugi::xml_node, 3> parameters = bound_parameters(law);
    reaction.lower_bound = read_number(parameters[bound_lower].attribute("value").value());
    reaction.upper_bound = read_number(parameters[bound_upper].attribute("value").value());
    reaction.objective_coefficient = read_number(parameters[bound_objective].attribute("value").value());
    unsigned found = 0;
    for (int key = 0; key < 3; ++key) {
        found |= parameters[key] ? 1u << key : 0u;
    }
    return found;
}

// What read_list's callbacks return besides an error.
const int read_skipped = 0;
const int read_taken = 1;

// The elements of the first list called list_name that are called item_name, with their index
// among the list's elements; the list itself goes to reading.
template <typename Read>
int read_list(const pugi::xml_node& model_node, const char* list_name, const char* item_name, int kind,
              File_reading& reading, Read read) {
    const pugi::xml_node list = sbml_child(model_node, list_name);
    reading.lists[kind] = list;
    const Child_scope scope(list);
    std::size_t index = 0;
    for (const pugi::xml_node& node : list.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::size_t at = index++;
        if (!scope.is_sbml(node, item_name)) {
            continue;
        }
        const int result = read(node, scope);
        if (result < 0) {
            return result;
        }
        (result == read_taken ? reading.elements[kind] : reading.skipped[kind])
            .push_back(Read_element{node, at});
    }
    return load_ok;
}

// Takes the id of a record's element of kind into id: read_taken, read_skipped when a record of that
// id was read before, or load_bad_records (with its error) when the element has none.
template <typename Map>
int record_id(const pugi::xml_node& node, const Map& records, const char* kind, std::string& id) {
    const pugi::xml_attribute attribute = node.attribute("id");
    if (!attribute) {
        print_error(std::string("\n\n Error! In FBA_model::load could not load ") + kind + " id!\n\n");
        return load_bad_records;
    }
    id = attribute.value();
    if (records.count(id) == 0) {
        return read_taken;
    }
    std::printf("\n Warning! In FBA_model::load %s id %s was already read! Skipping the duplicate.\n", kind,
                id.c_str());
    return read_skipped;
}

// The records read, in the order of their elements, for the kept file.
template <typename Record> using Read_records = std::vector<typename std::map<std::string, Record>::iterator>;

int read_compartment(const pugi::xml_node& node, FBA_model& model, Read_records<Compartment>& read) {
    std::string id;
    const int found = record_id(node, model.compartments, "compartment", id);
    if (found != read_taken) {
        return found;
    }
    Compartment compartment;
    if (const pugi::xml_attribute name = node.attribute("name")) {
        compartment.name = name.value();
    } else {
        std::printf("\n\n Warning! In FBA_model::load could not load compartment [%s] name!\n\n", id.c_str());
    }
    if (const pugi::xml_attribute outside = node.attribute("outside")) {
        compartment.outside = outside.value();
    }
    read.push_back(model.compartments.emplace(id, std::move(compartment)).first);
    return read_taken;
}

int read_species(const pugi::xml_node& node, FBA_model& model, std::set<std::string>& unread,
                 Read_records<Species>& read) {
    std::string id;
    const int found = record_id(node, model.species, "species", id);
    if (found != read_taken) {
        return found;
    }
    Species species;
    if (const pugi::xml_attribute name = node.attribute("name")) {
        // The program's own files carry the formula after the first "_".
        const char* text = name.value();
        const char* cut = std::strchr(text, '_');
        if (cut == nullptr) {
            species.name = text;
        } else {
            species.name.assign(text, cut);
            species.formula = cut + 1;
        }
    } else {
        std::printf("\n\n Warning! In FBA_model::load could not load species name!\n\n");
    }
    if (const pugi::xml_attribute kegg = node.attribute("kegg")) {
        if (!has_blank_only(kegg.value())) {
            species.kegg = kegg.value();
        }
    }
    if (const pugi::xml_attribute compartment = node.attribute("compartment")) {
        if (model.compartments.find(compartment.value()) != model.compartments.end()) {
            species.compartment = compartment.value();
        } else {
            std::printf("\n Warning! In FBA_model::load species %s belongs to an undefined compartment %s ! "
                        "Skipping undefined compartment. ",
                        id.c_str(), compartment.value());
            unread.insert(compartment.value());
        }
    }
    species.boundary_condition = is_true(node.attribute("boundaryCondition").value());
    read.push_back(model.species.emplace(id, std::move(species)).first);
    return read_taken;
}

// What a reaction's element names besides its fields, found while it is read: a later walk over
// the elements would find them again.
struct Reaction_refs {
    std::vector<std::string> refs;
    unsigned bounds = 0; // the Bound_key bits of its bound parameters
};

int read_reaction(const pugi::xml_node& node, const Child_scope& list, FBA_model& model,
                  const Species_ids& species_ids, std::set<std::string>& unread, Read_records<Reaction>& read,
                  std::vector<Reaction_refs>& refs) {
    std::string id;
    const int found = record_id(node, model.reactions, "reaction", id);
    if (found != read_taken) {
        return found;
    }
    Reaction reaction;
    if (const pugi::xml_attribute name = node.attribute("name")) {
        reaction.name = name.value();
    } else {
        std::printf("\n\n Warning! In FBA_model::load could not load reaction name!\n\n");
    }
    if (const pugi::xml_attribute kegg = node.attribute("kegg")) {
        if (!has_blank_only(kegg.value())) {
            reaction.kegg = kegg.value();
        }
    }
    // SBML Level 2 reactions are reversible unless they say otherwise.
    const pugi::xml_attribute reversible = node.attribute("reversible");
    reaction.reversible = !reversible || is_true(reversible.value());
    const Child_scope scope = list.inner(node);
    if (const pugi::xml_node notes = scope.child("notes")) {
        // The program's own files hold the rule as direct text, most other tools in an XHTML
        // paragraph.
        read_notes_genes(notes, reaction.genes);
    }
    if (const pugi::xml_node reactants = scope.child("listOfReactants")) {
        read_references(scope.inner(reactants), id, species_ids, true, reaction.reactants, unread);
    }
    if (const pugi::xml_node products = scope.child("listOfProducts")) {
        read_references(scope.inner(products), id, species_ids, false, reaction.products, unread);
    }
    refs.emplace_back();
    refs.back().bounds = read_parameters(scope.inner(scope.child("kineticLaw")), reaction);
    read.push_back(model.reactions.emplace(id, std::move(reaction)).first);
    return read_taken;
}

// Gives each record read its element as kept.
template <typename Record>
void attach_kept(const Read_records<Record>& read, const std::vector<Kept_place>& places,
                 const Kept_file& file, Keep_scope scope, std::vector<Reaction_refs>* refs) {
    for (std::size_t i = 0; i < read.size(); ++i) {
        Record& record = read[i]->second;
        auto kept = std::make_shared<Kept_element<Record>>();
        kept->piece.text = file.text;
        kept->piece.offset = places[i].span.start;
        kept->piece.size = places[i].span.end - places[i].span.start;
        kept->position = i;
        kept->exact = true;
        kept->repaired = places[i].repaired;
        kept->id = read[i]->first;
        kept->fields = field_key(record);
        if (refs != nullptr) {
            kept->refs = std::move((*refs)[i].refs);
            kept->bounds = (*refs)[i].bounds;
            // The element of a file of another level holds the reaction's references but not the
            // bound parameters of its kinetic law.
            kept->exact = scope == Keep_scope::everything || kept->bounds == 0;
        }
        record.kept = std::move(kept);
    }
}

// Reads the file at path into model; throws std::bad_alloc when memory runs out on the way.
int read_model(const std::string& path, FBA_model& model) {
    // Shared with the records that keep their elements as the file spells them.
    const auto shared_text = std::make_shared<std::string>();
    std::string& text = *shared_text;
    if (!read_file(path, text)) {
        return load_unreadable;
    }
    // The text ends at its first NUL byte.
    const std::size_t length = std::strlen(text.c_str());

    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), length, parse_options, pugi::encoding_utf8);
    if (parsed.status == pugi::status_out_of_memory) {
        return load_unreadable;
    }
    if (!parsed) {
        std::size_t offset = parsed.offset > 0 ? static_cast<std::size_t>(parsed.offset) : 0;
        if (offset > length) {
            offset = length;
        }
        const std::string excerpt = text.substr(offset, 100);
        print_error(std::string("\n\n!!!!! FBA_model::load SBML parsing error: ") + parsed.description() +
                    " !!!!!\n\n");
        std::printf("Error in: \n %s \n\n", excerpt.c_str());
        std::fflush(stdout);
        return load_malformed_xml;
    }
    text.resize(length);

    const pugi::xml_node sbml = sbml_child(document, "sbml");
    const pugi::xml_node model_node = sbml_child(sbml, "model");
    if (!sbml) {
        print_error("\n\n FBA_model::load content error. No SBML branch found in the file!!!!\n\n");
        return load_no_model;
    }
    if (!model_node) {
        print_error("\n\n FBA_model::load content error. No model branch found in the file!!!!\n\n");
        return load_no_model;
    }
    // Level 3 keeps bounds, the objective and genes in package elements that this reader skips.
    const pugi::xml_attribute level = sbml.attribute("level");
    if (level && read_number(level.value()) != 2.0) {
        std::printf("\n Warning! In FBA_model::load the file is SBML level %s, not 2: flux bounds, the "
                    "objective and gene products of Level 3 packages are not read!\n",
                    level.value());
    }
    const pugi::xml_attribute id = model_node.attribute("id");
    model.model_id = id ? id.value() : "nan";
    const pugi::xml_attribute unit = flux_unit_definition(model_node).attribute("id");
    model.flux_unit = unit ? unit.value() : "nan";

    File_reading reading;
    std::set<std::string> unread; // ids the records name that no record has
    Read_records<Compartment> compartments_read;
    Read_records<Species> species_read;
    Read_records<Reaction> reactions_read;
    std::vector<Reaction_refs> reaction_refs;
    std::set<std::string> reference_ids;
    Math_names names;
    int result = read_list(model_node, "listOfCompartments", "compartment", kind_compartment, reading,
                           [&](const pugi::xml_node& node, const Child_scope&) {
                               return read_compartment(node, model, compartments_read);
                           });
    if (result == load_ok && !sbml_child(model_node, "listOfSpecies")) {
        print_error("\n\n FBA_model::load content error. No species are found in the SBML file!!!!\n\n");
        result = load_bad_records;
    }
    if (result == load_ok) {
        result = read_list(model_node, "listOfSpecies", "species", kind_species, reading,
                           [&](const pugi::xml_node& node, const Child_scope&) {
                               return read_species(node, model, unread, species_read);
                           });
    }
    if (result == load_ok && !sbml_child(model_node, "listOfReactions")) {
        print_error("\n\n FBA_model::load content error. No reactions are found in the SBML file!!!!\n\n");
        result = load_no_reactions;
    }
    Species_ids species_ids;
    species_ids.reserve(model.species.size());
    for (const auto& entry : model.species) {
        species_ids.insert(entry.first);
    }
    if (result == load_ok) {
        // The reactions' content is walked with the bindings of their list, found once.
        Namespace_bindings bindings(sbml_child(model_node, "listOfReactions"));
        result = read_list(model_node, "listOfReactions", "reaction", kind_reaction, reading,
                           [&](const pugi::xml_node& node, const Child_scope& list) {
                               const int read = read_reaction(node, list, model, species_ids, unread,
                                                              reactions_read, reaction_refs);
                               if (read == read_taken) {
                                   // Looked for while the element is at hand.
                                   collect_reaction_references(node, bindings, reaction_refs.back().refs,
                                                               reference_ids, names);
                               }
                               return read;
                           });
    }
    if (result != load_ok) {
        return result;
    }

    const Keep_scope scope = keep_scope_of(sbml);
    std::vector<Kept_place> places[3];
    if (std::shared_ptr<Kept_file> kept = keep_file(shared_text, document, scope, reading, places)) {
        if (scope != Keep_scope::everything) {
            kept->losses = describe_losses(sbml, reading);
        }
        kept->other_ids = std::move(reference_ids);
        collect_other_ids(model_node, kept->other_ids);
        kept->named_ids = std::move(unread);
        for (const Reaction_refs& reaction : reaction_refs) {
            kept->named_ids.insert(reaction.refs.begin(), reaction.refs.end());
        }
        attach_kept<Compartment>(compartments_read, places[kind_compartment], *kept, scope, nullptr);
        attach_kept<Species>(species_read, places[kind_species], *kept, scope, nullptr);
        attach_kept<Reaction>(reactions_read, places[kind_reaction], *kept, scope, &reaction_refs);
        for (const Kept_file::Referrer_list& list : kept->referrers) {
            for (const Kept_file::Referrer& item : list.items) {
                kept->named_ids.insert(item.refs.begin(), item.refs.end());
            }
        }
        kept->named_ids.insert(names.local.begin(), names.local.end());
        model.kept = std::move(kept);
    }
    return load_ok;
}

} // namespace

int FBA_model::load(const std::string& path, std::string* why) {
    if (why != nullptr) {
        why->clear();
    }
    load_failure = why;
    history.clear();
    current_step = -1;
    ++revision_;
    int result = load_unreadable;
    try {
        result = read_model(path, *this);
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left is refused like one that cannot be read.
        result = load_unreadable;
    }
    if (result == load_unreadable) {
        print_error("\n\n FBA_model::load: Could not load file with the given name!\n\n");
    }
    load_failure = nullptr;
    if (result != load_ok) {
        std::fflush(stdout);
        return result;
    }
    mark_saved();
    print_model_box("Opened Model:", *this);
    return load_ok;
}
