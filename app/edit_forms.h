#pragma once

#include "model/fba_model.h"
#include "view/compartment_outlines.h"
#include "view/view_state.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What an edit form was opened on; remembered by id, since every rebuild renumbers the elements.
enum Edited_kind : int {
    edited_nothing = 0,
    edited_species = 1,
    edited_reaction = 2,
    edited_compartment = 3,
};

// Kinds of Vistrel::open_form (also Vistrel::form_type; -1 when no form is open).
enum Form_kind : int {
    form_none = -1,
    form_edit_selected = 0,
    form_add_species = 1,
    form_add_reaction = 2,
    form_add_compartment = 3,
};

// Modes of the main layout: 0 the information pane, then the six forms.
enum Form_mode : int {
    mode_pane = 0,
    mode_edit_species = 1,
    mode_edit_reaction = 2,
    mode_edit_compartment = 3,
    mode_add_species = 4,
    mode_add_reaction = 5,
    mode_add_compartment = 6,
};

using Species_row = std::pair<std::string, double>; // species id, stoichiometry

// The forms' edit buffers: the fields hold no value of their own, the model changes only on a save.
struct Edit_forms {
    int form_type = form_none;
    int edited_element = -1; // element index when the edit form opened; stale after any rebuild
    bool form_changed = false;
    std::string edit_id;
    Species edit_species;
    Reaction edit_reaction;
    Compartment edit_compartment;
    std::vector<Species_row> reactant_rows;
    std::vector<Species_row> product_rows;
    std::vector<std::string> gene_rows;
    std::vector<std::string> compartment_choices;
    std::vector<std::string> species_choices;
    // The element the edit form was opened on, by kind and id: saves, Reset and the id checks use these.
    int edited_kind = edited_nothing;
    std::string edited_id;
    // The edited element was in the model at the last look: its leaving closes the edit form.
    bool edited_in_model = false;
    // The mode shown while there is no window (the layout keeps its own).
    int mode = mode_pane;
};

// Whether the element the edit form was opened on is in the model (hidden or not).
bool edited_element_present(const Edit_forms& forms, const FBA_model& model);

// Looks whether the edited element is in the model and remembers it; true when it was there at the
// last look and is not now, so that its edit form must close.
bool edited_element_left(Edit_forms& forms, const FBA_model& model);

// Reads a number the way the forms do: leading blanks skipped, the longest numeric prefix taken
// (decimal, hexadecimal, infinity, NaN), the rest ignored. False without such a prefix, for a
// value beyond the largest double and for a non-zero value too small for any double but zero;
// subnormals are read.
bool read_form_number(const std::string& text, double& value);

// A number as the forms show it: "%f".
std::string form_number_text(double value);

// Validates a typed number against its field: a text that still shows `value` keeps it exactly;
// an empty text is valid and keeps it when `empty_keeps`, else invalid.
bool accept_form_number(const std::string& text, bool empty_keeps, double& value);

// Rich-text lines of a drop-down list: the entries with a line of one tab between two of them.
std::vector<std::string> list_lines(const std::vector<std::string>& entries);

// SBML ids share one name space: an id is taken when the model, any compartment, species or
// reaction of it, or another element the file keeps (a parameter, an event, ...) has it, whatever
// the kind of the form that asks.
bool id_taken(const FBA_model& model, const std::string& id);

// The "*ID:" check of a form: empty, taken and non-SBML ids are refused; an edit form may keep its
// own id, whatever it is.
bool form_id_acceptable(const std::string& id, bool id_exists, bool editing, const std::string& edited_id);

// The species a reactant or product cell offers for `typed`: nothing below two characters; else
// every species (id order) whose id or name contains it and that no row of the list names yet.
std::vector<std::string> offered_species(const FBA_model& model, const std::string& typed,
                                         const std::vector<Species_row>& rows);

// The drop-down entry of a species: colour, id, " [compartment name]", " - name".
std::string species_entry(const FBA_model& model, const std::string& id, const std::string& colour);

// A side of a reaction from its rows; an id met twice keeps its first coefficient.
std::map<std::string, double> rows_to_side(const std::vector<Species_row>& rows);

// True when every row names a species of the model.
bool rows_name_species(const FBA_model& model, const std::vector<Species_row>& rows);

// The saved record of an edit: the model's current record with only the form's fields replaced,
// so its view state and blocked flags stay as the model has them now.
Species edited_species_record(const Species& current, const Species& form);
Reaction edited_reaction_record(const Reaction& current, const Reaction& form);
// A new record: the form's fields over a default record (no view state, no blocked flags).
Species new_species_record(const Species& form);
Reaction new_reaction_record(const Reaction& form);

// A random point inside the middle 90 % of the visible layout, from two uniform draws.
Point random_canvas_point(const Point& view_centre, double view_width, const Canvas_rect& canvas,
                          std::uint32_t seed);
// Low 32 bits of the system clock in 100-nanosecond ticks.
std::uint32_t clock_seed();

// Mean position and saved position of a reaction's species (once per side they are on); false when
// the two sides together hold fewer than two entries.
bool mean_species_position(const FBA_model& model, const Reaction& reaction, Point& position,
                           Point& saved_position);
