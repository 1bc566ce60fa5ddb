/*
 * Describes as data the widgets that Main_layout turns into objects: the menus of the menu bar,
 * the search field and the six forms. Each menu entry and input names a Vistrel member as its
 * callback, the owner it is called on and an integer id. The species, reaction and compartment
 * forms are each described once as Form_parts and used twice, as an edit form with Save and Reset
 * and as an add form with Save and Cancel, in the order form_titles gives. A form's rows are lists
 * of (kind, index) pairs: 'i' picks an input, 'l' a table from list_columns and 'b' one of the two
 * buttons.
 */
#include "app/main_window_descriptors.h"

#include "app/vistrel.h"

#include <utility>

namespace {

using Item = Item_descriptor<Vistrel>;
using Input = Input_descriptor<Vistrel>;
using Form = Form_descriptor<Vistrel>;
using Row = std::vector<std::pair<char, int>>;

// Drop-down lists of the search field and of every list input in the forms share one size.
double list_height(double window_height) {
    // For a window height of 972 a list is 0.617 × 972 ≈ 599.7 high.
    return 0.617 * window_height;
}
double list_width(double window_height) {
    // For the same 972 a list is 0.38 × 972 ≈ 369.4 wide.
    return 0.38 * window_height;
}

Item menu(const std::string& label, int kind, Button_callback<Vistrel> callback, Vistrel* owner,
          const std::vector<std::pair<std::string, int>>& entries) {
    // The opener is the menu's title on the bar; each entry becomes a child of the same kind and
    // callback that differs only in its label and id.
    Item opener(button_bar_opener, label);
    for (const auto& [entry, id] : entries)
        opener.children.emplace_back(kind, callback, owner, entry, id);
    return opener;
}

// The edit form and the add form of a kind share everything but their two buttons.
struct Form_parts {
    std::vector<Input> inputs;
    std::vector<std::vector<Input>> list_columns;
    std::vector<std::vector<double>> list_widths;
    std::vector<std::string> list_labels;
    std::vector<Row> rows;
};

// The parts are copied, so one Form_parts can feed both the edit and the add form of a kind.
Form make_form(const Form_parts& parts, Vistrel* owner, const std::string& save_label, int save_id,
               const std::string& second_label, int second_id) {
    std::vector<Item> buttons;
    // Button 0 is the save button and button 1 the second one, as the rows' ('b', 0) and ('b', 1)
    // place them; both call apply_edit, and only their ids tell them apart.
    buttons.emplace_back(button_push, &Vistrel::apply_edit, owner, save_label, save_id);
    buttons.emplace_back(button_push, &Vistrel::apply_edit, owner, second_label, second_id);
    std::vector<Input> inputs = parts.inputs;
    std::vector<std::vector<Input>> list_columns = parts.list_columns;
    std::vector<std::vector<double>> list_widths = parts.list_widths;
    std::vector<std::string> list_labels = parts.list_labels;
    std::vector<Row> rows = parts.rows;
    return Form(buttons, inputs, list_columns, list_widths, list_labels, rows);
}

Form_parts species_parts(Vistrel* owner, double h, double w) {
    Form_parts p;
    // Inputs given the list height and width are drop-down lists; the others are plain fields,
    // told apart by their ids.
    p.inputs = {
        Input(&Vistrel::on_species_field, owner, "*ID:", 1),
        Input(&Vistrel::on_species_field, owner, "Name:", 2),
        Input(&Vistrel::on_species_compartment, owner, "Compartment:", 1, h, w),
        Input(&Vistrel::on_boundary_condition, owner, "Boundary Condition:", 1, h, w),
        Input(&Vistrel::on_species_field, owner, "Formula:", 3),
        Input(&Vistrel::on_species_field, owner, "Kegg ID:", 4),
    };
    // Three rows of two inputs each, inputs 0 to 5 in order, and then the two buttons side by
    // side.
    p.rows = {{{'i', 0}, {'i', 1}}, {{'i', 2}, {'i', 3}}, {{'i', 4}, {'i', 5}}, {{'b', 0}, {'b', 1}}};
    return p;
}

Form_parts reaction_parts(Vistrel* owner, double h, double w) {
    Form_parts p;
    p.inputs = {
        Input(&Vistrel::on_reaction_field, owner, "*ID:", 1),
        Input(&Vistrel::on_reaction_field, owner, "Name:", 2),
        Input(&Vistrel::on_reversible, owner, "Reversible:", 1, h, w),
        Input(&Vistrel::on_reaction_field, owner, "Objective coeff:", 5),
        Input(&Vistrel::on_reaction_field, owner, "Flux UB:", 3),
        Input(&Vistrel::on_reaction_field, owner, "Flux LB:", 4),
        Input(&Vistrel::on_reaction_field, owner, "K equilibrium:", 6),
        Input(&Vistrel::on_reaction_field, owner, "Kegg ID:", 7),
    };
    // Each inner vector is one table and each of its entries one column: the reactant and product
    // tables have a name and a stoichiometry column, the gene table one column.
    p.list_columns = {
        {Input(&Vistrel::on_reactant_list, owner, "*Reactant:", 0, h, w),
         Input(&Vistrel::on_reactant_stoichiometry, owner, "Stoichiometry:", 0)},
        {Input(&Vistrel::on_product_list, owner, "*Product:", 0, h, w),
         Input(&Vistrel::on_product_stoichiometry, owner, "Stoichiometry:", 0)},
        {Input(&Vistrel::on_gene_field, owner, "*Gene:", 0)},
    };
    // One width per column, matching list_columns table by table.
    p.list_widths = {{305.0, 305.0}, {305.0, 305.0}, {305.0}};
    p.list_labels = {"reactant", "product", "gene"};
    // Four rows of paired inputs, then each of the three tables on a row of its own, then the
    // buttons.
    p.rows = {{{'i', 0}, {'i', 1}}, {{'i', 2}, {'i', 3}}, {{'i', 4}, {'i', 5}}, {{'i', 6}, {'i', 7}},
              {{'l', 0}},           {{'l', 1}},           {{'l', 2}},           {{'b', 0}, {'b', 1}}};
    return p;
}

Form_parts compartment_parts(Vistrel* owner, double h, double w) {
    Form_parts p;
    p.inputs = {
        Input(&Vistrel::on_compartment_field, owner, "*ID:", 1),
        Input(&Vistrel::on_compartment_field, owner, "Name:", 2),
        Input(&Vistrel::on_outside_compartment, owner, "Outside:", 3, h, w),
    };
    // The drop-down list of the outside compartment sits alone on the second row.
    p.rows = {{{'i', 0}, {'i', 1}}, {{'i', 2}}, {{'b', 0}, {'b', 1}}};
    return p;
}

} // namespace

std::vector<Item_descriptor<Vistrel>> describe_menus(Vistrel* owner) {
    std::vector<Item> menus;
    menus.push_back(menu("File", button_entry, &Vistrel::on_file_menu, owner,
                         {{"New", 0},
                          {"Open", 1},
                          {"Save", 2},
                          {"Save as", 3},
                          {"Save as SVG", 4},
                          {"Save blocked modules", 5},
                          {"Save error tracing", 6},
                          {"Quit", 7}}));
    menus.push_back(menu("Edit", button_entry, &Vistrel::on_edit_menu, owner,
                         {{"Undo", 0}, {"Redo", 1}, {"Replot", 2}, {"Recalc all", 3}, {"Recalc FBA", 4}}));
    menus.push_back(menu("View", button_entry, &Vistrel::toggle_blocked_module_view, owner,
                         {{"Blocked module", 1}, {"Whole model", 2}}));
    // Open_form is called with ids 1 to 3 for species, reaction and compartment.
    menus.push_back(menu("Add", button_entry, &Vistrel::open_form, owner,
                         {{"Species", 1}, {"Reaction", 2}, {"Compartment", 3}}));
    // The ids do not follow the menu's order: "Selected" comes first with id 5, so the id names
    // the purge and not its place.
    menus.push_back(menu("Purge", button_entry, &Vistrel::on_purge_menu, owner,
                         {{"Selected", 5},
                          {"Boundary species", 0},
                          {"Extracellular species", 1},
                          {"Disconneced species", 2},
                          {"Disconneced reactions", 3},
                          {"Disconneced clusters", 4},
                          {"Blocked reactions and species", 6}}));
    // Building the menu bar ticks the first entry of each toggle menu, so the order of entries
    // sets the start state: here "Always on", and "High resolution" for the graphics mode.
    menus.push_back(menu("Reaction status", button_toggle, &Vistrel::on_reaction_status, owner,
                         {{"Always on", 0}, {"FBA", 1}, {"Bi-directional", 2}, {"Dynamic", 3}}));
    menus.push_back(menu(
        "Neighbour view", button_toggle, &Vistrel::set_neighbour_view, owner,
        {{"None", 0}, {"Ego-centric", 1}, {"Node ancestry", 2}, {"Blocked module", 3}, {"Rodov Ureruz", 4}}));
    menus.push_back(menu("Graphics mode", button_toggle, &Vistrel::on_graphics_mode, owner,
                         {{"High resolution", 1}, {"Low resolution", 0}}));
    menus.push_back(
        menu("Compartments", button_toggle, &Vistrel::on_compartments, owner, {{"Show", 0}, {"Hide", 1}}));
    menus.push_back(menu("Colours", button_colour, &Vistrel::on_colour_input, owner,
                         {{"Active reactions", 0},
                          {"Active species", 1},
                          {"Blocked reactions", 2},
                          {"Blocked species", 3},
                          {"Endpoint species", 4},
                          {"Disjoint species", 5},
                          {"Compartments", 6},
                          {"Constraining reactions", 7},
                          {"Constraining species", 8}}));
    return menus;
}

std::vector<Input_descriptor<Vistrel>> describe_search(Vistrel* owner, double window_height) {
    return {Input(&Vistrel::on_search, owner, "Search:", 0, list_height(window_height),
                  list_width(window_height))};
}

// The order must match describe_forms: mode m shows the form at index m - 1, so mode 4 is "Add
// Species".
std::vector<std::string> form_titles() {
    return {"Edit Species", "Edit Reaction", "Edit Compartment",
            "Add Species",  "Add Reaction",  "Add Compartment"};
}

std::vector<Form_descriptor<Vistrel>> describe_forms(Vistrel* owner, double window_height) {
    const double h = list_height(window_height);
    const double w = list_width(window_height);
    const Form_parts species = species_parts(owner, h, w);
    const Form_parts reaction = reaction_parts(owner, h, w);
    const Form_parts compartment = compartment_parts(owner, h, w);
    std::vector<Form> forms;
    // Save ids 1, 3 and 5 belong to the edit forms and 2, 4 and 6 to the add forms; Reset has id 0
    // and Cancel id 10.
    forms.push_back(make_form(species, owner, "Save species", 1, "Reset", 0));
    forms.push_back(make_form(reaction, owner, "Save reaction", 3, "Reset", 0));
    forms.push_back(make_form(compartment, owner, "Save compartment", 5, "Reset", 0));
    forms.push_back(make_form(species, owner, "Save species", 2, "Cancel", 10));
    forms.push_back(make_form(reaction, owner, "Save reaction", 4, "Cancel", 10));
    forms.push_back(make_form(compartment, owner, "Save compartment", 6, "Cancel", 10));
    return forms;
}
