#pragma once

#include "gui/descriptors.h"

#include <string>
#include <vector>

class Vistrel;

// The main window's menus, search field and forms as data; Main_layout builds the widgets from them.
// Every entry calls back into `owner` (which may be null: the widgets then call nothing).

// The ten menu-bar openers, left to right, each holding its entries.
std::vector<Item_descriptor<Vistrel>> describe_menus(Vistrel* owner);

// The "Search:" field; window_height is the window's height before truncation to pixels, which
// sizes its drop-down list.
std::vector<Input_descriptor<Vistrel>> describe_search(Vistrel* owner, double window_height);

// Titles of the forms of modes 1 to 6.
std::vector<std::string> form_titles();

// The six forms in mode order: Edit Species, Edit Reaction, Edit Compartment, Add Species,
// Add Reaction, Add Compartment.
std::vector<Form_descriptor<Vistrel>> describe_forms(Vistrel* owner, double window_height);
