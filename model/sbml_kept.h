#pragma once

#include "model/fba_model.h"

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Appends what pugixml writes to text.
class String_writer : public pugi::xml_writer {
  public:
    explicit String_writer(std::string& text) : text_(text) {}
    void write(const void* data, size_t size) override { text_.append(static_cast<const char*>(data), size); }

  private:
    std::string& text_;
};

// What the reader keeps of a file for the writer, and the gene rule in a reaction's notes, which
// both read.

// The node after node in document order below top (top's own siblings are not reached); null after
// the last. depth, when given, goes up by one on the way down and down by one on the way up.
pugi::xml_node next_in_tree(const pugi::xml_node& node, const pugi::xml_node& top,
                            std::size_t* depth = nullptr);

// How much of a file is kept. A Level 2 file keeps everything. A file of another level keeps only
// the notes, annotations and metaids of the model and its records: its other content need not be
// valid under the Level 2 header the writer gives it.
enum class Keep_scope { everything, notes_only };

Keep_scope keep_scope_of(const pugi::xml_node& sbml);

// Gives root the header of SBML Level 2 Version 1: its namespace, level and version.
void set_header(pugi::xml_node& root);

// The depth of the records' elements in a saved file (sbml, model, list, record).
const unsigned record_depth = 3;

// How the reader parses a file and the writer an element it rewrites: comments and processing
// instructions are kept.
const unsigned parse_options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// A record the reader made of an element of a list.
struct Read_element {
    pugi::xml_node node;
    std::size_t index = 0; // among the element children of its list
};

// The records the reader made, by kind, with the lists they came from.
struct File_reading {
    pugi::xml_node lists[3];
    std::vector<Read_element> elements[3];
    std::vector<Read_element> skipped[3]; // elements whose id was read before
};

// Where each element read lies in the kept text, and whether it had to be made XML for it.
struct Kept_place {
    Xml_span span;
    bool repaired = false;
};

// Keeps the file for the writer: its text as read where that is XML a strict parser takes as it
// stands, otherwise pugixml's print of the document with every text made XML (for another level,
// of what that keeps). places gets the place of each element of reading, in its order. Null when
// nothing can be kept (content nested too deep to print).
std::shared_ptr<Kept_file> keep_file(const std::shared_ptr<const std::string>& text,
                                     const pugi::xml_document& document, Keep_scope scope,
                                     const File_reading& reading, std::vector<Kept_place> places[3]);

// Calls visit with each attribute of a record's element that holds a record's id: its own id, a
// species' compartment, a compartment's outside, the species of its species references.
void for_each_id_attribute(const pugi::xml_node& element,
                           const std::function<void(pugi::xml_attribute&)>& visit);

// Makes every name, value and text under top (top included) what XML 1.0 allows in UTF-8, drops a
// repeated attribute and keeps comments and processing instructions from closing early; true when
// anything changed.
bool make_tree_xml(pugi::xml_node top);

// Removes the texts that are blank once their character references are read ("&#32;", or a text
// that "&#0;" cuts short): a save would write them as blanks, which the next load drops.
void drop_blank_texts(pugi::xml_node top);

// node as a save lays it out at depth, with indent for each level and newline at the end of each
// line (without indentation where deep nesting would make it grow past measure), less the
// indentation before it and the line end after it.
std::string print_element(const pugi::xml_node& node, unsigned depth, const std::string& indent,
                          const std::string& newline);

// The prefix of a qualified name, empty without one.
std::string prefix_of(const char* name);
// Whether a record element of a file of another level keeps the attribute.
bool kept_in_notes_only(const char* element, const char* attribute);

// What a save of a file of another level does not keep: the file's level, then the elements and
// attributes left out, by package prefix, with how many there are.
std::string describe_losses(const pugi::xml_node& sbml);
// Adds the ids of the elements under the model that share the name space of compartments, species
// and reactions but are none of them: function definitions, compartment and species types,
// parameters and events (the reader adds those of species references).
void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids);

// The fields of a record that a save writes, as one text: equal texts, equal fields (numbers by
// their bits).
std::string field_key(const Compartment& compartment);
std::string field_key(const Species& species);
std::string field_key(const Reaction& reaction);
// The fields back from their key; the other members keep their defaults.
Compartment compartment_of_key(const std::string& key);
Species species_of_key(const std::string& key);
Reaction reaction_of_key(const std::string& key);

// The parameter of a kinetic law that holds key ("LOWER_BOUND", "UPPER_BOUND" or
// "OBJECTIVE_COEFFICIENT"): the last whose id is key, or without one the last whose name is key
// (some files name their bound parameters so); null without either.
pugi::xml_node bound_parameter(const pugi::xml_node& law, const char* key);

// The text node of notes that holds the gene rule: the first direct text when it holds a gene key,
// otherwise the first text in document order that does (such as an XHTML paragraph); null without.
pugi::xml_node gene_rule_text(const pugi::xml_node& notes);
// The genes of notes' gene rule, added to genes.
void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes);
