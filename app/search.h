#pragma once

#include "model/fba_model.h"

#include <string>
#include <vector>

// What the search field's drop-down last offered: the id behind each entry, entry i at i.
struct Search_list {
    std::vector<std::string> search_choices;
};

// The drop-down for a typed text: every visible reaction, then every visible species, whose id or
// name holds the text, as rich-text entries separated by "\t" lines; the ids go to `choices`.
// The colours are brace codes ("{r;g;b}"). Fewer than two characters offer nothing.
void search_entries(const FBA_model& model, const std::string& text, const std::string& reaction_colour,
                    const std::string& species_colour, std::vector<std::string>& choices,
                    std::vector<std::string>& entries);

// The element index of a visible id, reactions first, counted over the model's records; -1 when
// neither a visible reaction nor a visible species has it.
int search_element_index(const FBA_model& model, const std::string& id);
