#pragma once

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <string>

// Where the file format keeps what the program reads and writes: which element and attribute is
// which. The reader, the save and the report of what a save loses all look things up here.

// The lists of records, in the order of Record_kind_index, and the name of their elements.
extern const char* const record_list_names[3];
extern const char* const record_names[3];

// The depth of the records' elements in a file (sbml, model, list, record).
const unsigned record_depth = 3;

// How much of a file is kept. A Level 2 file keeps everything. A file of another level keeps only
// the notes, annotations and metaids of the model and its records: its other content need not be
// valid under the Level 2 header the writer gives it.
enum class Keep_scope { everything, notes_only };

Keep_scope keep_scope_of(const pugi::xml_node& sbml);

// Gives root the header of SBML Level 2 Version 1: its namespace, level and version.
void set_header(pugi::xml_node& root);

// Calls visit with each attribute of a record's element that holds a record's id: its own id, a
// species' compartment, a compartment's outside, the species of its species references.
void for_each_id_attribute(const pugi::xml_node& element,
                           const std::function<void(pugi::xml_attribute&)>& visit);

// The parameter of a kinetic law that holds key ("LOWER_BOUND", "UPPER_BOUND" or
// "OBJECTIVE_COEFFICIENT"): the last whose id is key, or without one the last whose name is key
// (some files name their bound parameters so); null without either.
pugi::xml_node bound_parameter(const pugi::xml_node& law, const char* key);

// The text node of notes that holds the gene rule: the first direct text when it holds a gene key,
// otherwise the first text in document order that does (such as an XHTML paragraph); null without.
pugi::xml_node gene_rule_text(const pugi::xml_node& notes);
// The genes of notes' gene rule, added to genes.
void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes);
