#pragma once

#include <pugixml.hpp>

#include <string>

struct File_reading;

// What a save of a file of another level does not keep, for the reader's records in reading: a line
// naming the flux bounds, objective and gene products that go, when the file has any, the file's
// level, then every element and attribute left out by the name it has, counted by package prefix.
std::string describe_losses(const pugi::xml_node& sbml, const File_reading& reading);
