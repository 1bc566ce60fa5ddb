#pragma once

#include "model/kept_file.h"
#include "model/xml_outline.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

// The text a model keeps of a file it cannot keep as it stands: pugixml's print of a copy of the
// file with every text made XML (for a file of another level, a copy of what that keeps, under the
// Level 2 header).

// Appends the print to printed and gives root its outline down to the records, model the model's
// part of it. kept gets the stand-ins of ids that XML does not allow (raw_ids) and whether text
// outside the records was made XML; places the records that were. False when nothing can be kept.
bool print_kept_copy(const pugi::xml_document& document, Keep_scope scope, const File_reading& reading,
                     Kept_file& kept, std::vector<Kept_place> places[3], std::string& printed,
                     Outline_element& root, const Outline_element*& model);
