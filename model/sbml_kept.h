#pragma once

#include "model/fba_model.h"

#include <pugixml.hpp>

#include <set>
#include <string>
#include <string_view>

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

// The root with its first model, whose lists of compartments, species and reactions are left
// without those elements (the records hold them). A root that is not of Level 2 gets the header
// of Level 2 Version 1. Null, like the elements below, for content nested too deep to write.
std::shared_ptr<const std::string> keep_root(const pugi::xml_node& sbml, const pugi::xml_node& model,
                                             Keep_scope scope);
// What a save of a file of another level does not keep: the file's level, then the elements and
// attributes left out, by package prefix, with how many there are.
std::string describe_losses(const pugi::xml_node& sbml);
// Adds the ids of the elements under the model that share the name space of compartments, species
// and reactions but are none of them: function definitions, compartment and species types,
// parameters, events and species references.
void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids);

// A compartment, species or reaction element as read, printed as a save indents it; none when it
// is nested too deep.
Text_piece keep_element(const pugi::xml_node& element, Keep_scope scope);
// Whether xml, printed by pugixml, is what XML allows as it is: only characters XML 1.0 allows in
// UTF-8 (none written as a character reference), no attribute twice on an element (a lenient parse
// takes both).
bool is_strict_xml(std::string_view xml);

// Whether the file's text, as the tree parsed from it, is XML that a strict reader takes as it
// stands: only the characters XML allows, in UTF-8; no entity but the five predefined; no comment,
// CDATA section, DOCTYPE or processing instruction but the declaration; nothing nested deeper than a
// save indents. Its elements can then be kept as the text spells them; is_strict_source tells
// whether one can be written so.
bool is_plain_xml(const std::string& text, const pugi::xml_document& document);
// Removes the texts that are blank once their character references are read ("&#32;", or a text
// that "&#0;" cuts short): a save would write them as blanks, which the next load drops.
void drop_blank_texts(pugi::xml_node top);

// Whether an element that a plain file spelled is strict XML as it stands: every attribute quoted,
// none twice on an element, no "<" in a value, no "]]>".
bool is_strict_source(std::string_view xml);
// The element as the plain text spells it, a piece of that text; none when it is not found there.
Text_piece element_source(const pugi::xml_node& element, const std::shared_ptr<const std::string>& text);

// The fields of a record that a save writes, as one text: equal texts, equal fields (numbers by
// their bits).
std::string field_key(const Compartment& compartment);
std::string field_key(const Species& species);
std::string field_key(const Reaction& reaction);

// A reaction as read with its species references to old_id naming new_id.
Kept<Reaction> rename_species_references(const Kept<Reaction>& reaction, const std::string& old_id,
                                         const std::string& new_id);

// The text node of notes that holds the gene rule: the first direct text when it holds a gene key,
// otherwise the first text in document order that does (such as an XHTML paragraph); null without.
pugi::xml_node gene_rule_text(const pugi::xml_node& notes);
// The genes of notes' gene rule, added to genes.
void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes);
