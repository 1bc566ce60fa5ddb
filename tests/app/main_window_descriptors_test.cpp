/*
 * Checks that the main window's descriptor builders produce the expected menu bar, search field
 * and edit forms. Each produced descriptor is compared field by field against hand-written tables.
 * The tables are built once, through the small helpers menu, text and list, into static vectors.
 * Each test walks the builder output and the table in step, asserting sizes first so the index
 * loops never read past either. Callbacks are compared as Vistrel member-function pointers, so
 * wiring an entry to the wrong handler fails even when its label and id match.
 */
#include "app/main_window_descriptors.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Button_fn = Button_callback<Vistrel>;
using Text_fn = Text_callback<Vistrel>;
using List_fn = List_callback<Vistrel>;

// One expected menu child; kind holds a button kind constant such as button_entry or
// button_toggle.
struct Entry {
    std::string label;
    int kind;
    Button_fn callback;
    int id;
};

// One menu-bar opener and its children, in the order the bar must show them.
struct Menu_case {
    std::string opener;
    std::vector<Entry> entries;
};

// Entries of one menu share their kind and callback.
Menu_case menu(std::string opener, int kind, Button_fn callback,
               std::vector<std::pair<std::string, int>> labelled) {
    // Entries start empty and are filled from the label/id pairs in the given order, which is the
    // order the test compares.
    Menu_case c{std::move(opener), {}};
    for (auto& [label, id] : labelled)
        c.entries.push_back({label, kind, callback, id});
    return c;
}

// A function-local static built on first call, so every test reads the same table; ids need not
// follow display order, e.g. Purge lists Selected (id 5) first and View starts at id 1.
const std::vector<Menu_case>& expected_menus() {
    static const std::vector<Menu_case> menus = {
        menu("File", button_entry, &Vistrel::on_file_menu,
             {{"New", 0},
              {"Open", 1},
              {"Save", 2},
              {"Save as", 3},
              {"Save as SVG", 4},
              {"Save blocked modules", 5},
              {"Save error tracing", 6},
              {"Quit", 7}}),
        menu("Edit", button_entry, &Vistrel::on_edit_menu,
             {{"Undo", 0}, {"Redo", 1}, {"Replot", 2}, {"Recalc all", 3}, {"Recalc FBA", 4}}),
        menu("View", button_entry, &Vistrel::toggle_blocked_module_view,
             {{"Blocked module", 1}, {"Whole model", 2}}),
        menu("Add", button_entry, &Vistrel::open_form, {{"Species", 1}, {"Reaction", 2}, {"Compartment", 3}}),
        menu("Purge", button_entry, &Vistrel::on_purge_menu,
             {{"Selected", 5},
              {"Boundary species", 0},
              {"Extracellular species", 1},
              {"Disconneced species", 2},
              {"Disconneced reactions", 3},
              {"Disconneced clusters", 4},
              {"Blocked reactions and species", 6}}),
        menu("Reaction status", button_toggle, &Vistrel::on_reaction_status,
             {{"Always on", 0}, {"FBA", 1}, {"Bi-directional", 2}, {"Dynamic", 3}}),
        menu("Neighbour view", button_toggle, &Vistrel::set_neighbour_view,
             {{"None", 0},
              {"Ego-centric", 1},
              {"Node ancestry", 2},
              {"Blocked module", 3},
              {"Rodov Ureruz", 4}}),
        menu("Graphics mode", button_toggle, &Vistrel::on_graphics_mode,
             {{"High resolution", 1}, {"Low resolution", 0}}),
        menu("Compartments", button_toggle, &Vistrel::on_compartments, {{"Show", 0}, {"Hide", 1}}),
        menu("Colours", button_colour, &Vistrel::on_colour_input,
             {{"Active reactions", 0},
              {"Active species", 1},
              {"Blocked reactions", 2},
              {"Blocked species", 3},
              {"Endpoint species", 4},
              {"Disjoint species", 5},
              {"Compartments", 6},
              {"Constraining reactions", 7},
              {"Constraining species", 8}}),
    };
    return menus;
}

// A text field names its text callback, a list field its list callback; the other stays null.
struct Field {
    std::string label;
    Text_fn text;
    List_fn list;
    int id;
};

// Leaves list null, so expect_field also fails if the builder sets a list callback on a text
// input.
Field text(std::string label, Text_fn callback, int id) {
    return {std::move(label), callback, nullptr, id};
}
// Leaves text null; the non-null list callback also makes expect_field check the drop-down size.
Field list(std::string label, List_fn callback, int id) {
    return {std::move(label), nullptr, callback, id};
}

// Expected repeating table of a form: its label, one Field per column and one pixel width per
// column, 305 each here.
struct Table {
    std::string label;
    std::vector<Field> columns;
    std::vector<double> widths;
};

using Rows = std::vector<std::vector<std::pair<char, int>>>;

struct Form_case {
    std::string title;
    std::vector<std::pair<std::string, int>> buttons; // label, id
    std::vector<Field> inputs;
    std::vector<Table> tables;
    // Layout rows as tag/index pairs; the indices match the form's counts, e.g. for species 'i'
    // runs 0 to 5 over the six inputs and 'b' 0 and 1 over the two buttons.
    Rows rows;
};

// Shared by the Edit and Add species forms; text ids run 1 to 4, but Formula (3) and Kegg ID (4)
// come after two list fields that both use id 1.
const std::vector<Field> species_fields = {
    text("*ID:", &Vistrel::on_species_field, 1),
    text("Name:", &Vistrel::on_species_field, 2),
    list("Compartment:", &Vistrel::on_species_compartment, 1),
    list("Boundary Condition:", &Vistrel::on_boundary_condition, 1),
    text("Formula:", &Vistrel::on_species_field, 3),
    text("Kegg ID:", &Vistrel::on_species_field, 4),
};
const Rows species_rows = {
    {{'i', 0}, {'i', 1}}, {{'i', 2}, {'i', 3}}, {{'i', 4}, {'i', 5}}, {{'b', 0}, {'b', 1}}};

// Ids are the builder's numbering, not display order: Objective coeff is 5 though it is shown
// before Flux UB (3) and Flux LB (4).
const std::vector<Field> reaction_fields = {
    text("*ID:", &Vistrel::on_reaction_field, 1),
    text("Name:", &Vistrel::on_reaction_field, 2),
    list("Reversible:", &Vistrel::on_reversible, 1),
    text("Objective coeff:", &Vistrel::on_reaction_field, 5),
    text("Flux UB:", &Vistrel::on_reaction_field, 3),
    text("Flux LB:", &Vistrel::on_reaction_field, 4),
    text("K equilibrium:", &Vistrel::on_reaction_field, 6),
    text("Kegg ID:", &Vistrel::on_reaction_field, 7),
};
// Every table column carries id 0; the gene table has a single column, so its widths hold one
// value.
const std::vector<Table> reaction_tables = {
    {"reactant",
     {list("*Reactant:", &Vistrel::on_reactant_list, 0),
      text("Stoichiometry:", &Vistrel::on_reactant_stoichiometry, 0)},
     {305.0, 305.0}},
    {"product",
     {list("*Product:", &Vistrel::on_product_list, 0),
      text("Stoichiometry:", &Vistrel::on_product_stoichiometry, 0)},
     {305.0, 305.0}},
    {"gene", {text("*Gene:", &Vistrel::on_gene_field, 0)}, {305.0}},
};
// Four rows of paired inputs cover the eight reaction fields (0 to 7), then one row for each of
// the three tables, then the two buttons.
const Rows reaction_rows = {{{'i', 0}, {'i', 1}}, {{'i', 2}, {'i', 3}}, {{'i', 4}, {'i', 5}},
                            {{'i', 6}, {'i', 7}}, {{'l', 0}},           {{'l', 1}},
                            {{'l', 2}},           {{'b', 0}, {'b', 1}}};

const std::vector<Field> compartment_fields = {
    text("*ID:", &Vistrel::on_compartment_field, 1),
    text("Name:", &Vistrel::on_compartment_field, 2),
    list("Outside:", &Vistrel::on_outside_compartment, 3),
};
// Three fields fill one pair and one single input row, followed by the button row.
const Rows compartment_rows = {{{'i', 0}, {'i', 1}}, {{'i', 2}}, {{'b', 0}, {'b', 1}}};

// In mode order.
const std::vector<Form_case>& expected_forms() {
    // Edit forms pair their save button with Reset (id 0) and Add forms with Cancel (id 10); save
    // ids run 1 to 6, odd for Edit and even for Add.
    static const std::vector<Form_case> forms = {
        {"Edit Species", {{"Save species", 1}, {"Reset", 0}}, species_fields, {}, species_rows},
        {"Edit Reaction",
         {{"Save reaction", 3}, {"Reset", 0}},
         reaction_fields,
         reaction_tables,
         reaction_rows},
        {"Edit Compartment",
         {{"Save compartment", 5}, {"Reset", 0}},
         compartment_fields,
         {},
         compartment_rows},
        {"Add Species", {{"Save species", 2}, {"Cancel", 10}}, species_fields, {}, species_rows},
        {"Add Reaction",
         {{"Save reaction", 4}, {"Cancel", 10}},
         reaction_fields,
         reaction_tables,
         reaction_rows},
        {"Add Compartment",
         {{"Save compartment", 6}, {"Cancel", 10}},
         compartment_fields,
         {},
         compartment_rows},
    };
    return forms;
}

// Height passed to the builders; the expected drop-down sizes are derived from it.
constexpr double window_height = 972.0;

// Checks one input descriptor; where tags the failure with its context and the field label.
void expect_field(const Input_descriptor<Vistrel>& actual, const Field& expected, Vistrel* owner,
                  const std::string& where) {
    SCOPED_TRACE(where + " " + expected.label);
    EXPECT_EQ(actual.label, expected.label);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.owner, owner);
    EXPECT_EQ(actual.text_callback, expected.text);
    EXPECT_EQ(actual.list_callback, expected.list);
    // Only list inputs get a size: for a height of 972 that is 599.724 high and 369.36 wide.
    if (expected.list) {
        // Every drop-down list of the window has the search field's size.
        EXPECT_DOUBLE_EQ(actual.list_height, 0.617 * window_height);
        EXPECT_DOUBLE_EQ(actual.list_width, 0.38 * window_height);
    }
}

} // namespace

// Openers carry no callback, owner or id (-1); only their children are bound to the Vistrel, and
// the children have no children of their own.
TEST(MainWindowDescriptors, MenuBarListsEveryEntryInOrder) {
    Vistrel v;
    const auto menus = describe_menus(&v);
    const auto& expected = expected_menus();
    // Sizes are asserted before indexing, so a missing menu stops the test instead of reading out
    // of range.
    ASSERT_EQ(menus.size(), expected.size());
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(expected[m].opener);
        EXPECT_EQ(menus[m].label, expected[m].opener);
        EXPECT_EQ(menus[m].kind, button_bar_opener);
        EXPECT_EQ(menus[m].callback, nullptr);
        EXPECT_EQ(menus[m].owner, nullptr);
        EXPECT_EQ(menus[m].id, -1);
        ASSERT_EQ(menus[m].children.size(), expected[m].entries.size());
        for (std::size_t e = 0; e < menus[m].children.size(); ++e) {
            const auto& actual = menus[m].children[e];
            const Entry& want = expected[m].entries[e];
            SCOPED_TRACE(want.label);
            EXPECT_EQ(actual.label, want.label);
            EXPECT_EQ(actual.kind, want.kind);
            EXPECT_EQ(actual.callback, want.callback);
            EXPECT_EQ(actual.id, want.id);
            EXPECT_EQ(actual.owner, &v);
            EXPECT_TRUE(actual.children.empty());
        }
    }
}

TEST(MainWindowDescriptors, SearchFieldIsOneListInputSizedByTheWindowHeight) {
    Vistrel v;
    // Built through the list helper, so expect_field also checks the search list's size.
    const auto search = describe_search(&v, window_height);
    ASSERT_EQ(search.size(), 1u);
    expect_field(search[0], list("Search:", &Vistrel::on_search, 0), &v, "search");
}

TEST(MainWindowDescriptors, FormsInModeOrderWithTheirFieldsTablesButtonsAndRows) {
    Vistrel v;
    // Titles come from form_titles separately from describe_forms; both must line up by index with
    // the expected forms.
    const auto titles = form_titles();
    const auto forms = describe_forms(&v, window_height);
    const auto& expected = expected_forms();
    ASSERT_EQ(titles.size(), expected.size());
    ASSERT_EQ(forms.size(), expected.size());
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const Form_case& want = expected[f];
        const auto& form = forms[f];
        SCOPED_TRACE(want.title);
        EXPECT_EQ(titles[f], want.title);

        ASSERT_EQ(form.buttons.size(), want.buttons.size());
        for (std::size_t b = 0; b < form.buttons.size(); ++b) {
            EXPECT_EQ(form.buttons[b].label, want.buttons[b].first);
            EXPECT_EQ(form.buttons[b].id, want.buttons[b].second);
            EXPECT_EQ(form.buttons[b].kind, button_push);
            // Every form button, whether save, reset or cancel, goes to apply_edit, so only its id
            // tells them apart.
            EXPECT_EQ(form.buttons[b].callback, &Vistrel::apply_edit);
            EXPECT_EQ(form.buttons[b].owner, &v);
        }

        ASSERT_EQ(form.inputs.size(), want.inputs.size());
        for (std::size_t i = 0; i < form.inputs.size(); ++i)
            expect_field(form.inputs[i], want.inputs[i], &v, "input");

        // list_columns, list_widths and list_labels are parallel, one slot per table; forms
        // without tables must leave all three empty.
        ASSERT_EQ(form.list_columns.size(), want.tables.size());
        ASSERT_EQ(form.list_widths.size(), want.tables.size());
        ASSERT_EQ(form.list_labels.size(), want.tables.size());
        for (std::size_t t = 0; t < want.tables.size(); ++t) {
            EXPECT_EQ(form.list_labels[t], want.tables[t].label);
            EXPECT_EQ(form.list_widths[t], want.tables[t].widths);
            ASSERT_EQ(form.list_columns[t].size(), want.tables[t].columns.size());
            for (std::size_t c = 0; c < want.tables[t].columns.size(); ++c)
                expect_field(form.list_columns[t][c], want.tables[t].columns[c], &v, want.tables[t].label);
        }

        // Rows are compared by value, so both the order of rows and the order within each row
        // matter.
        EXPECT_EQ(form.rows, want.rows);
    }
}
