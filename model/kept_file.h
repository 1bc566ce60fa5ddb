#pragma once

#include "model/kept_references.h"
#include "model/sbml_format.h"
#include "model/xml_outline.h"

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What a model keeps of the file it was read from, so that a save writes back everything the
// records do not hold.

// A piece of a kept text: one element, from its "<" to its ">".
struct Text_piece {
    std::shared_ptr<const std::string> text; // null for none
    std::size_t offset = 0;
    std::size_t size = 0;

    std::string_view view() const {
        return text ? std::string_view(*text).substr(offset, size) : std::string_view();
    }
};

// An element as the file gave it, so that a save writes back what the fields do not hold. It
// never changes once read: records and their copies in the history share it; elements made in the
// program have none.
template <typename Record> struct Kept_element {
    Text_piece piece;              // the element in its file's kept text
    std::size_t position = 0;      // its place among the elements of its kind read from the file
    bool exact = false;            // it carries the record's fields as read (an element of a file of
                                   // another level keeps only them, its notes, annotations and metaid,
                                   // and not the bound parameters of a reaction's kinetic law)
    bool repaired = false;         // its text as read was made XML for the kept text
    std::string id;                // the id as read
    std::string fields;            // the record's fields as read, in the form of field_key (a copy of
                                   // the record would double what a load allocates)
    unsigned bounds = 0;           // a reaction's: the Bound_key bits of the bound parameters it has
    std::vector<std::string> refs; // ids it names that its fields do not hold: modifiers, math

    std::string_view xml() const { return piece.view(); }
};
template <typename Record> using Kept = std::shared_ptr<const Kept_element<Record>>;

// What a model keeps of the file it was read from besides its records: the file's text, where
// a save writes it back with only the changed elements written anew.
struct Kept_file {
    // The file as read, or pugixml's print of it when the file is not XML that can be written
    // back as it stands (or is of another level: then only what that keeps).
    std::shared_ptr<const std::string> text;
    Xml_span model;
    std::string model_id; // as read, "nan" without
    Xml_span unit_list;   // the first list of unit definitions, when has_unit_list
    bool has_unit_list = false;
    Xml_span unit; // its first unit definition, when has_unit
    bool has_unit = false;
    std::string flux_unit; // its id as read, "nan" without
    // The unit definition kept from a file of another level (where no unit is predefined) redefines
    // a unit Level 2 Version 1 predefines otherwise than that allows.
    bool unit_misfits_header = false;
    // The lists of compartments, species and reactions the records were read from, with the
    // elements read in file order.
    struct Record_list {
        bool present = false;
        bool repeated = false; // a later list of its name follows it, which a load would read if it went
        Xml_span span;
        std::size_t elements = 0; // element children in all
        std::string scope;        // the namespace declarations in scope for its elements
        std::vector<Xml_span> items;
        std::vector<std::string> ids;
        // Elements the reader skipped as their id was read before: kept while that id names a
        // record, which hides them on the next load too.
        std::vector<Xml_span> shadowed;
        std::vector<std::string> shadowed_ids;
    };
    Record_list lists[3];
    // Elements of the model outside the records that name their ids: rules, initial assignments,
    // events and constraints, by list.
    struct Referrer {
        Xml_span span;
        std::size_t index = 0;         // among the elements of its list
        std::vector<std::string> refs; // the ids it names, its targets among them
    };
    struct Referrer_list {
        Xml_span span;
        std::string scope;        // the namespace declarations in scope for its elements
        std::size_t elements = 0; // element children in all
        std::vector<Referrer> items;
    };
    std::vector<Referrer_list> referrers;
    std::string newline = "\n";    // as the file ends its lines
    std::string indent = "\t";     // one level of the file's indentation
    bool repaired_outside = false; // text outside the records was made XML for the kept text
    // Ids of records that XML does not allow, as the kept text writes them, to the ids as read.
    std::map<std::string, std::string> raw_ids;
    // What a save cannot keep of the file (one item a line); empty when it keeps everything.
    std::string losses;
    // The ids of the file's elements other than its compartments, species and reactions that
    // share their name space (parameters, function definitions, events, ...).
    std::set<std::string> other_ids;
    // Ids the kept text names besides the records' fields: references the reader skipped, modifiers,
    // ids in math and the local parameters of kinetic laws. A save writes them as they are, so an
    // escaped id must not take one.
    std::set<std::string> named_ids;
    // The ids of the kept text's elements that every save keeps: those of other_ids outside the
    // records, but events that a save drops once their targets are gone (none for another level).
    std::set<std::string> outside_ids;
};

// The kinds of records, as the kept lists are ordered.
enum Record_kind_index : int {
    kind_compartment = 0,
    kind_species = 1,
    kind_reaction = 2,
};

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

// Whether the element of a file of another level keeps the attribute; element is "model", the
// local name of a record's element, "unitDefinition" or "unit".
bool kept_in_notes_only(const char* element, const char* attribute);

// A file of another level keeps the unit definition the flux unit is read from (when it has an id)
// with its id, name, metaid, notes and annotations, and its units when Level 2 Version 1 holds each
// as read: a kind it knows, an exponent that is an integer. Each unit keeps its kind, exponent,
// scale, multiplier, metaid, notes and annotations.
bool units_fit_level2(const pugi::xml_node& definition);
// The exponent of a unit as Level 2 Version 1 writes it: text when it is an integer, else the
// integer it reads as; false when it reads as none.
bool level2_exponent(const char* text, std::string& written);
// Whether Level 2 Version 1 takes the copy of definition: it predefines substance, volume, area,
// length and time and takes another definition of one only of the units it stands for.
bool level2_takes_definition(const pugi::xml_node& definition);
