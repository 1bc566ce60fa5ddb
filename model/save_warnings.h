#pragma once

#include "model/fba_model.h"

#include <string>
#include <vector>

// What a save writes although SBML does not allow it, a line each, for the user to know before
// another tool refuses the file: reactions without species and lists left empty. A line names the
// first few elements and counts the rest. writes_compartments tells whether the file gets a list of
// compartments even when the model has none.
std::vector<std::string> invalid_content_warnings(const FBA_model& model, bool writes_compartments);
