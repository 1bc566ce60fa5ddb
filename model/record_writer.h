#pragma once

#include "model/fba_model.h"
#include "model/xml_texts.h"

#include <pugixml.hpp>

#include <initializer_list>
#include <string>

// Writes a record's fields into its element, for a new element and for one kept from the file.

// Whether the ids a record names besides its own are written as they are.
bool ids_written_as_they_are(const Compartment& compartment, Xml_texts& texts);
bool ids_written_as_they_are(const Species& species, Xml_texts& texts);
bool ids_written_as_they_are(const Reaction& reaction, Xml_texts& texts);

// What the element of a reaction read from a file holds.
struct Reaction_as_read {
    Reaction fields;             // as read, with the ids they name after the model's changes
    bool bounds_kept = true;     // the bound parameters the file gave it are in it as read (not so
                                 // for a file of another level, whose copy keeps no kinetic law)
    unsigned bounds_in_file = 0; // the Bound_key bits of the bound parameters the file gave it
};

// Write a record's fields into node, its element: with what was read, only the fields that differ
// from it (the rest of the element stays as it is); without, every field, as for a new element.
void write_compartment(pugi::xml_node node, const std::string& id, const Compartment& compartment,
                       const Compartment* as_read, Xml_texts& texts);
void write_species(pugi::xml_node node, const std::string& id, const Species& species, const Species* as_read,
                   Xml_texts& texts);
void write_reaction(pugi::xml_node node, const std::string& id, const Reaction& reaction,
                    const Reaction_as_read* read, Xml_texts& texts);

// Sets an attribute; one the element does not have yet goes after the last of `after` that it
// has, or first: the attributes the program writes keep their order, those kept follow as read.
void place_attribute(pugi::xml_node& node, const char* name, const std::string& value,
                     std::initializer_list<const char*> after);
