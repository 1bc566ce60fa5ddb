#pragma once

#include <pugixml.hpp>

#include <string>

// What a save of a file of another level does not keep: the file's level, then the elements and
// attributes left out, by package prefix, with how many there are.
std::string describe_losses(const pugi::xml_node& sbml);
