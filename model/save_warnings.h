#pragma once

#include "model/fba_model.h"

#include <string>
#include <vector>

// What a save writes although SBML does not allow it, a line each, for the user to know before
// another tool refuses the file: reactions without species, species without a compartment and
// lists left empty. A line names the first few elements and counts the rest.

// What the file a save writes holds that the model's records alone do not tell: a kept file may
// keep a list of compartments holding nothing but notes, and a species' compartment the reader
// skipped.
struct Written_shape {
    bool empty_compartment_list = false;                  // a list of compartments without one
    std::vector<std::string> species_without_compartment; // in map order
};

// The shape of a model written whole from its records.
Written_shape written_whole(const FBA_model& model);

std::vector<std::string> invalid_content_warnings(const FBA_model& model, const Written_shape& written);
