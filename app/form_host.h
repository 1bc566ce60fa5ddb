#pragma once

#include "app/vistrel.h"

#include <string>
#include <vector>

// Where the form commands meet the window: the layout when there is one, the forms' own mode when not.

// The mode shown now (0 the information pane, 1 to 6 the forms).
int shown_mode(const Vistrel& v);
// Shows a mode, giving the reaction form's tables their row counts.
void show_form(Vistrel& v, int mode, const std::vector<int>& row_counts);
// After a model change: an edit form whose element has just left the model closes, as Cancel closes
// a form. Add forms and forms of elements still in the model stay. Touches widgets: main thread only.
void close_form_of_removed_element(Vistrel& v);
// Validates every field of the shown form; without a window the buffers are checked instead.
bool validate_shown_form(Vistrel& v);
// Colour codes of list entries: the "Active species" and "Blocked species" colours.
std::string active_entry_colour(const Vistrel& v);
std::string blocked_entry_colour(const Vistrel& v);
// A random point of the visible canvas for a new element.
Point new_element_point(const Vistrel& v);
// The checks a form's fields make, applied to the buffers of the mode shown.
bool buffers_valid(const Vistrel& v, int mode);
