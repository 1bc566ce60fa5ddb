#pragma once

#include "model/fba_model.h"

#include <string>

// The fields of a record that a save writes, as one text: equal texts, equal fields (numbers by
// their bits). A record's element keeps the key of its fields as read, so that a save finds what
// changed.
std::string field_key(const Compartment& compartment);
std::string field_key(const Species& species);
std::string field_key(const Reaction& reaction);
// Whether the record's fields are those of key: field_key(record) == key, without making the key.
bool has_fields(const Compartment& compartment, const std::string& key);
bool has_fields(const Species& species, const std::string& key);
bool has_fields(const Reaction& reaction, const std::string& key);
// The fields back from their key; the other members keep their defaults.
Compartment compartment_of_key(const std::string& key);
Species species_of_key(const std::string& key);
Reaction reaction_of_key(const std::string& key);
