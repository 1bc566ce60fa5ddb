#include "app/app_files.h"
#include "app/file_menu.h"
#include "app/run_loop_rules.h"
#include "edit_test_model.h"
#include "tests/model/interop_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Species A, B (compartment c), C (compartment d); R1: A -> B; compartments c, d.
void fill_forms_model(Vistrel& v) {
    FBA_model& m = *v.model;
    m.compartments["c"] = Compartment{"cytosol", ""};
    m.compartments["d"] = Compartment{"", "c"};
    add_reaction(m, "R1", {{"A", 2.0}}, {{"B", 1.0}});
    m.reactions["R1"].upper_bound = 1000.0;
    m.reactions["R1"].genes = {"g1", "g2"};
    add_species(m, "C");
    m.species["C"].compartment = "d";
    m.species["A"].position = {1.0, 1.0};
    m.species["B"].position = {3.0, 5.0};
    m.species["C"].position = {9.0, 9.0};
    v.rebuild_network();
}

struct Forms : testing::Test {
    Vistrel v;
    void SetUp() override { fill_forms_model(v); }
};

} // namespace

// SBML ids share one name space: every "*ID:" field refuses the id of any element and the model's
// own id; an edit form keeps its element's id even where another kind has it too.
TEST_F(Forms, IdsAreRefusedWhateverKindHasThem) {
    v.model->model_id = "m";
    v.model->compartments["C"] = Compartment{"clash", ""}; // as a loaded file may have it
    v.rebuild_network();
    struct Case {
        const char* opened; // an element id, or "+species" and so on for an add form
        const char* typed;
        const char* reply;
    };
    const Case cases[] = {
        {"A", "A", "valid"},
        {"A", "B", "invalid"},
        {"A", "R1", "invalid"},
        {"A", "c", "invalid"},
        {"A", "m", "invalid"},
        {"A", "", "invalid"},
        {"A", "A2", "valid"},
        {"C", "C", "valid"},
        {"+species", "A", "invalid"},
        {"+species", "R1", "invalid"},
        {"+species", "d", "invalid"},
        {"+species", "m", "invalid"},
        {"+species", "", "invalid"},
        {"+species", "N", "valid"},
        {"R1", "R1", "valid"},
        {"R1", "A", "invalid"},
        {"R1", "c", "invalid"},
        {"+reaction", "R1", "invalid"},
        {"+reaction", "B", "invalid"},
        {"+reaction", "m", "invalid"},
        {"+reaction", "R2", "valid"},
        {"c", "c", "valid"},
        {"c", "d", "invalid"},
        {"c", "A", "invalid"},
        {"c", "R1", "invalid"},
        {"c", "m", "invalid"},
        {"+compartment", "c", "invalid"},
        {"+compartment", "A", "invalid"},
        {"+compartment", "R1", "invalid"},
        {"+compartment", "e", "valid"},
    };
    for (const Case& c : cases) {
        const std::string opened = c.opened;
        SCOPED_TRACE(opened + " <- " + c.typed);
        auto callback = &Vistrel::on_species_field;
        if (opened == "+species") {
            Vistrel::open_form(&v, 1, nullptr);
        } else if (opened == "+reaction") {
            Vistrel::open_form(&v, 2, nullptr);
            callback = &Vistrel::on_reaction_field;
        } else if (opened == "+compartment") {
            Vistrel::open_form(&v, 3, nullptr);
            callback = &Vistrel::on_compartment_field;
        } else if (opened == "c") {
            edit_compartment(v, "c");
            callback = &Vistrel::on_compartment_field;
        } else {
            edit_element(v, opened);
            if (opened == "R1") {
                callback = &Vistrel::on_reaction_field;
            }
        }
        EXPECT_EQ(validate_text(callback, v, 1, c.typed), c.reply);
    }
}

TEST_F(Forms, EditFormShowsTheElementAndAddFormsStartEmpty) {
    edit_element(v, "R1");
    EXPECT_EQ(v.forms.form_type, 0);
    EXPECT_EQ(v.forms.mode, 2);
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 1, "\r"), "R1");
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 3, "\r"), "1000.000000");
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 6, "\r"), "1.000000");
    EXPECT_EQ(v.forms.reactant_rows, (std::vector<Species_row>{{"A", 2.0}}));
    EXPECT_EQ(v.forms.gene_rows, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(ask_text(&Vistrel::on_gene_field, v, 2, "\r"), "g2");

    Vistrel::open_form(&v, 2, nullptr);
    EXPECT_EQ(v.forms.mode, 5);
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 1, "\r"), "\r");
    EXPECT_TRUE(v.forms.reactant_rows.empty());
    EXPECT_TRUE(v.forms.gene_rows.empty());
    // Flux UB keeps the bound last loaded, and shows it; LB and K equilibrium start at their defaults.
    EXPECT_EQ(v.forms.edit_reaction.upper_bound, 1000.0);
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 3, "\r"), "1000.000000");
    for (int id : {4, 5, 6}) {
        EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, id, "\r"), "\r") << id;
    }
    EXPECT_EQ(v.forms.edit_reaction.lower_bound, 0.0);
    EXPECT_EQ(v.forms.edit_reaction.k_equilibrium, 1.0);

    edit_element(v, "C");
    EXPECT_EQ(ask_text(&Vistrel::on_species_field, v, 2, "\r"), "C");
    Vistrel::open_form(&v, 1, nullptr);
    EXPECT_EQ(ask_text(&Vistrel::on_species_field, v, 2, "\r"), "\r");
    EXPECT_EQ(v.forms.edit_species.compartment, "");
}

// What Add Reaction saves is what its fields show: the bound carried over from the last reaction
// shown, unless another is typed.
TEST_F(Forms, AddReactionSavesTheUpperBoundItShows) {
    v.model->reactions["R1"].upper_bound = 10.0;
    edit_element(v, "R1");
    Vistrel::open_form(&v, 2, nullptr);
    const std::string shown = ask_text(&Vistrel::on_reaction_field, v, 3, "\r");
    EXPECT_EQ(shown, "10.000000");
    validate_text(&Vistrel::on_reaction_field, v, 1, "R2");
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 3, shown), "valid");
    v.forms.reactant_rows = {{"A", 1.0}};
    v.forms.product_rows = {{"B", 1.0}};
    EXPECT_EQ(save(v, 4), "");
    EXPECT_EQ(v.model->reactions.at("R2").upper_bound, 10.0);
}

TEST_F(Forms, NumberFieldsReadTheirLeadingNumber) {
    edit_element(v, "R1");
    double& bound = v.forms.edit_reaction.lower_bound;
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 4, "12abc"), "valid");
    EXPECT_EQ(bound, 12.0);
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 4, "abc"), "invalid");
    EXPECT_EQ(bound, 12.0);
    v.forms.form_changed = false;
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 4, ""), "valid");
    EXPECT_EQ(bound, 12.0);
    EXPECT_TRUE(v.forms.form_changed);
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 5, "1e999"), "invalid");
    EXPECT_EQ(v.forms.edit_reaction.objective_coefficient, 0.0);
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 6, "1e-320"), "valid"); // a subnormal
    EXPECT_EQ(v.forms.edit_reaction.k_equilibrium, 1e-320);
    // Enter and Tab are left unanswered.
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, 4, "7"), "7");
    EXPECT_EQ(ask_text(&Vistrel::on_reaction_field, v, -4, "7"), "7");
}

TEST_F(Forms, SaveIsOneUndoStepAndKeepsTheFormOpen) {
    edit_element(v, "A");
    validate_text(&Vistrel::on_species_field, v, 2, "alpha");
    validate_text(&Vistrel::on_species_field, v, 1, "A2");
    EXPECT_TRUE(v.forms.form_changed);
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->current_step, 0);
    EXPECT_EQ(v.model->species["A2"].name, "alpha");
    EXPECT_EQ(v.model->reactions["R1"].reactants.count("A2"), 1u);
    EXPECT_EQ(v.forms.form_type, -1);
    EXPECT_FALSE(v.forms.form_changed);
    EXPECT_EQ(v.forms.mode, 1);
    EXPECT_TRUE(v.redraw);
    Vistrel::on_edit_menu(&v, 0, nullptr);
    EXPECT_EQ(v.model->species.count("A2"), 0u);
    EXPECT_EQ(v.model->species["A"].name, "A");
    EXPECT_EQ(v.model->current_step, -1);
}

TEST_F(Forms, AddFormsPlaceAndStoreNewElements) {
    Vistrel::open_form(&v, 1, nullptr);
    EXPECT_EQ(save(v, 2), refused_line()); // the empty id
    validate_text(&Vistrel::on_species_field, v, 1, "N");
    EXPECT_EQ(save(v, 2), "");
    const Species& n = v.model->species.at("N");
    EXPECT_EQ(n.position, n.saved_position);
    EXPECT_TRUE(std::isfinite(n.position[0]) && std::isfinite(n.position[1]));
    EXPECT_EQ(save(v, 2), refused_line()); // the id is taken now

    Vistrel::open_form(&v, 2, nullptr);
    validate_text(&Vistrel::on_reaction_field, v, 1, "R2");
    v.forms.reactant_rows = {{"A", 1.0}};
    v.forms.product_rows = {{"B", 3.0}};
    v.forms.gene_rows = {"g9"};
    EXPECT_EQ(save(v, 4), "");
    const Reaction& r = v.model->reactions.at("R2");
    EXPECT_EQ(r.position, (std::array<double, 2>{2.0, 3.0}));
    EXPECT_EQ(r.products.at("B"), 3.0);
    EXPECT_EQ(r.genes, (std::set<std::string>{"g9"}));
    EXPECT_EQ(r.upper_bound, 0.0); // no reaction was loaded before

    Vistrel::open_form(&v, 3, nullptr);
    validate_text(&Vistrel::on_compartment_field, v, 1, "e");
    validate_text(&Vistrel::on_compartment_field, v, 2, "outer");
    EXPECT_EQ(save(v, 6), "");
    EXPECT_EQ(v.model->compartments.at("e").name, "outer");
    EXPECT_EQ(v.model->current_step, 2);
}

TEST_F(Forms, CancelStoresNothingAndResetRestores) {
    Vistrel::open_form(&v, 1, nullptr);
    validate_text(&Vistrel::on_species_field, v, 1, "N");
    EXPECT_EQ(save(v, 10), "");
    EXPECT_EQ(v.forms.mode, 0);
    EXPECT_EQ(v.forms.form_type, -1);
    EXPECT_EQ(v.model->species.count("N"), 0u);
    EXPECT_EQ(v.model->current_step, -1);

    edit_compartment(v, "c");
    validate_text(&Vistrel::on_compartment_field, v, 2, "changed");
    Vistrel::apply_edit(&v, 0, nullptr);
    EXPECT_EQ(v.forms.edit_compartment.name, "cytosol");
    EXPECT_FALSE(v.forms.form_changed);
    // Add Compartment right after editing one adds and leaves the edited one alone.
    Vistrel::open_form(&v, 3, nullptr);
    validate_text(&Vistrel::on_compartment_field, v, 1, "z");
    EXPECT_EQ(save(v, 6), "");
    EXPECT_EQ(v.model->compartments.at("c").name, "cytosol");
    EXPECT_EQ(v.model->compartments.count("z"), 1u);
}

// Regressions of the edit forms.

TEST_F(Forms, SaveFollowsTheEditedIdThroughRenumbering) {
    edit_element(v, "C");
    v.selection.selected = element_of(v, "A"); // numbered before C
    v.delete_selected();                       // takes R1 along: every index shifts
    validate_text(&Vistrel::on_species_field, v, 2, "gamma");
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->species.at("C").name, "gamma");
    EXPECT_EQ(v.model->species.at("B").name, "B");
}

TEST_F(Forms, SaveOfADeletedElementIsRefused) {
    edit_element(v, "B");
    v.selection.selected = element_of(v, "B");
    v.delete_selected();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(v.model->species.count("B"), 0u);
    EXPECT_EQ(v.model->current_step, step);

    edit_compartment(v, "d");
    v.model->remove_compartment("d", true);
    v.rebuild_network();
    EXPECT_EQ(save(v, 5), refused_line());
    EXPECT_EQ(v.model->compartments.count("d"), 0u);
}

TEST_F(Forms, ResetReloadsTheElementTheFormWasOpenedOn) {
    edit_element(v, "A");
    validate_text(&Vistrel::on_species_field, v, 2, "typed");
    v.selection.selected = element_of(v, "C");
    Vistrel::apply_edit(&v, 0, nullptr);
    EXPECT_EQ(v.forms.edit_id, "A");
    EXPECT_EQ(v.forms.edit_species.name, "A");
    EXPECT_EQ(v.forms.mode, 1);
}

TEST_F(Forms, RowNamingADeletedSpeciesIsRefused) {
    edit_element(v, "R1");
    v.model->remove_species({"B"}, true); // R1 stays, without B
    v.rebuild_network();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 3), refused_line());
    EXPECT_EQ(v.model->current_step, step);
    EXPECT_TRUE(v.model->reactions.at("R1").products.empty());

    Vistrel::open_form(&v, 2, nullptr);
    validate_text(&Vistrel::on_reaction_field, v, 1, "R9");
    v.forms.reactant_rows = {{"B", 1.0}};
    EXPECT_EQ(save(v, 4), refused_line());
    EXPECT_EQ(v.model->reactions.count("R9"), 0u);
}

TEST_F(Forms, UntouchedNumbersKeepTheirExactValues) {
    Reaction& r = v.model->reactions["R1"];
    r.objective_coefficient = 1e-7;
    r.lower_bound = -0.1234567891;
    r.reactants["A"] = 1e-9;
    edit_element(v, "R1");
    // The form fills its fields and validates them all at the save, as the window does.
    for (int id = 3; id <= 6; ++id) {
        const std::string shown = ask_text(&Vistrel::on_reaction_field, v, id, "\r");
        EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, id, shown), "valid");
    }
    const std::string shown = ask_text(&Vistrel::on_reactant_stoichiometry, v, 1, "\r");
    EXPECT_EQ(shown, "0.000000");
    EXPECT_EQ(validate_text(&Vistrel::on_reactant_stoichiometry, v, 1, shown), "valid");
    EXPECT_EQ(save(v, 3), "");
    const Reaction& saved = v.model->reactions.at("R1");
    EXPECT_EQ(saved.objective_coefficient, 1e-7);
    EXPECT_EQ(saved.lower_bound, -0.1234567891);
    EXPECT_EQ(saved.upper_bound, 1000.0);
    EXPECT_EQ(saved.reactants.at("A"), 1e-9);
}

TEST_F(Forms, AddedElementsStartWithDefaultFlagsAndViewState) {
    Species& a = v.model->species["A"];
    a.blocked = {true, true, true};
    a.hidden = true;
    a.saved_hidden = true;
    Reaction& r = v.model->reactions["R1"];
    r.blocked = {true, true, true};
    r.hidden = true;
    edit_element(v, "B");
    v.forms.edit_species.blocked = {true, true, true}; // as loaded from a blocked species
    Vistrel::open_form(&v, 1, nullptr);
    validate_text(&Vistrel::on_species_field, v, 1, "N");
    EXPECT_EQ(save(v, 2), "");
    const Species& n = v.model->species.at("N");
    EXPECT_EQ(n.blocked, (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(n.hidden || n.saved_hidden);

    v.forms.edit_reaction = r;
    Vistrel::open_form(&v, 2, nullptr);
    validate_text(&Vistrel::on_reaction_field, v, 1, "R2");
    EXPECT_EQ(save(v, 4), "");
    const Reaction& added = v.model->reactions.at("R2");
    EXPECT_EQ(added.blocked, (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(added.hidden);
}

TEST_F(Forms, EditSaveKeepsTheCurrentViewStateAndFlags) {
    edit_element(v, "A");
    // A replot, a check and a module view switch while the form is open.
    Species& a = v.model->species["A"];
    a.position = {40.0, 50.0};
    a.saved_position = {41.0, 51.0};
    a.blocked = {false, true, false};
    a.hidden = false;
    a.saved_hidden = true;
    validate_text(&Vistrel::on_species_field, v, 3, "C6H12O6");
    EXPECT_EQ(save(v, 1), "");
    const Species& saved = v.model->species.at("A");
    EXPECT_EQ(saved.formula, "C6H12O6");
    EXPECT_EQ(saved.position, (std::array<double, 2>{40.0, 50.0}));
    EXPECT_EQ(saved.saved_position, (std::array<double, 2>{41.0, 51.0}));
    EXPECT_EQ(saved.blocked, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(saved.saved_hidden);

    edit_element(v, "R1");
    v.model->reactions["R1"].blocked = {true, false, false};
    validate_text(&Vistrel::on_reaction_field, v, 2, "renamed");
    EXPECT_EQ(save(v, 3), "");
    EXPECT_EQ(v.model->reactions.at("R1").blocked, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(v.model->reactions.at("R1").name, "renamed");
}

TEST_F(Forms, DanglingCompartmentsAreRefused) {
    edit_element(v, "A");
    ask_list(&Vistrel::on_species_compartment, v, 1, -1);
    ask_list(&Vistrel::on_species_compartment, v, 1, 1); // "d"
    EXPECT_EQ(v.forms.edit_species.compartment, "d");
    v.model->remove_compartment("d", true);
    v.rebuild_network();
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(v.model->species.at("A").compartment, "c");

    Vistrel::open_form(&v, 3, nullptr);
    validate_text(&Vistrel::on_compartment_field, v, 1, "x");
    ask_list(&Vistrel::on_outside_compartment, v, 3, -1, {"n"});
    v.forms.edit_compartment.outside = "gone";
    EXPECT_EQ(save(v, 6), refused_line());
    EXPECT_EQ(v.model->compartments.count("x"), 0u);
}

namespace {

// A command closed the form with its changes, or left it open in its mode holding them.
void expect_form_closed_or_kept(const Vistrel& v, bool closes, int mode) {
    if (closes) {
        EXPECT_EQ(v.forms.mode, mode_pane);
        EXPECT_EQ(v.forms.form_type, form_none);
        EXPECT_FALSE(v.forms.form_changed);
    } else {
        EXPECT_EQ(v.forms.mode, mode);
        EXPECT_TRUE(v.forms.form_changed);
    }
}

} // namespace

namespace {

using RemovedElementForms = In_temporary_folder;
using Step = std::function<void(Vistrel&)>;

// Selects the element and runs a command on it.
Step on_selected(const std::string& id, const Step& command) {
    return [id, command](Vistrel& v) {
        v.selection.selected = element_of(v, id);
        command(v);
    };
}

Step key(Key_command command) {
    return [command](Vistrel& v) { v.run_key_command(static_cast<int>(command)); };
}

Step menu(void (*callback)(Vistrel*, int, std::string*), int id) {
    return [callback, id](Vistrel& v) { callback(&v, id, nullptr); };
}

const Step delete_selected = [](Vistrel& v) { v.delete_selected(); };

const Step delete_outline_d = [](Vistrel& v) {
    const auto& outlines = v.network.outlines;
    v.selection.selected = -2 - static_cast<int>(std::distance(outlines.begin(), outlines.find("d")));
    v.delete_selected();
};

// A recorded step that adds species N, as the Add Species form's save makes it.
const Step add_species_n = [](Vistrel& v) {
    Species species;
    species.compartment = "c";
    v.model->set_species("N", "N", species);
    v.rebuild_network();
};

// B taken out and brought back: its removal waits to be redone.
const Step purge_and_restore_b = [](Vistrel& v) {
    v.model->purge_species({"B"}, true, false);
    v.model->undo();
    v.rebuild_network();
};

} // namespace

// Every command that takes the edited element out of the model closes its form as Cancel does,
// typed changes and all; a form whose element stays, and an Add form, stay open.
TEST_F(RemovedElementForms, AnEditFormClosesWhenItsElementLeavesTheModel) {
    struct Case {
        const char* name;
        Step before;        // may be empty
        const char* opened; // element id, "#d" for compartment d's outline, "+" for Add Species
        Step command;
        bool closes;
    };
    const std::string saved = path("saved.xml");
    const Step save_model = [saved](Vistrel& v) { v.save_model(saved); };
    const Step open_saved = [saved](Vistrel& v) {
        run_file_entry(v, file_open, {Chooser_action::open, saved});
    };
    const Step file_new_entry = [](Vistrel& v) { run_file_entry(v, file_new, Chooser_choice()); };
    const Case cases[] = {
        {"Delete of the species", {}, "A", on_selected("A", delete_selected), true},
        {"Delete key on the species", {}, "B", on_selected("B", key(Key_command::delete_selected)), true},
        {"Delete of the reaction", {}, "R1", on_selected("R1", delete_selected), true},
        {"Delete of a species takes the reaction", {}, "R1", on_selected("A", delete_selected), true},
        {"Shift+Delete of the species", {}, "B", on_selected("B", key(Key_command::remove_species)), true},
        {"Purge > Selected", {}, "C", on_selected("C", menu(&Vistrel::on_purge_menu, 5)), true},
        {"Purge > Disconneced species", {}, "C", menu(&Vistrel::on_purge_menu, 2), true},
        {"Delete of the compartment", {}, "#d", delete_outline_d, true},
        {"Edit > Undo of its add", add_species_n, "N", menu(&Vistrel::on_edit_menu, 0), true},
        {"Ctrl+Z of its add", add_species_n, "N", key(Key_command::undo), true},
        {"Edit > Redo of its removal", purge_and_restore_b, "B", menu(&Vistrel::on_edit_menu, 1), true},
        {"Ctrl+Y of its removal", purge_and_restore_b, "B", key(Key_command::redo), true},
        {"File > New", {}, "A", file_new_entry, true},
        // Another model replaces this one, even though it holds the same id.
        {"File > Open", save_model, "A", open_saved, true},

        {"Delete of another species", {}, "C", on_selected("A", delete_selected), false},
        {"Shift+Delete of its product", {}, "R1", on_selected("B", key(Key_command::remove_species)), false},
        {"Undo of another step", add_species_n, "A", key(Key_command::undo), false},
        {"Add form while an element goes", {}, "+", on_selected("A", delete_selected), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vistrel v;
        fill_forms_model(v);
        testing::internal::CaptureStdout();
        if (c.before) {
            c.before(v);
        }
        testing::internal::GetCapturedStdout();
        const std::string opened = c.opened;
        auto name_field = &Vistrel::on_species_field;
        if (opened == "+") {
            Vistrel::open_form(&v, form_add_species, nullptr);
        } else if (opened == "#d") {
            edit_compartment(v, "d");
            name_field = &Vistrel::on_compartment_field;
        } else {
            edit_element(v, opened);
            if (opened == "R1") {
                name_field = &Vistrel::on_reaction_field;
            }
        }
        const int mode = v.forms.mode;
        ASSERT_NE(mode, mode_pane);
        // Typed into "Name:" and ended with Return: the form holds changes.
        EXPECT_EQ(validate_text(name_field, v, 2, "typed"), "valid");
        ASSERT_TRUE(v.forms.form_changed);

        testing::internal::CaptureStdout();
        c.command(v);
        testing::internal::GetCapturedStdout();
        expect_form_closed_or_kept(v, c.closes, mode);
    }
}

namespace {

using Text_callback_fn = void (*)(Vistrel*, int, std::string*);

// An edit form of each kind, renamed by its own save.
struct Renamed_form {
    const char* kind;
    const char* id; // the element the form opens on
    const char* new_id;
    Text_callback_fn field; // the form's text fields
    int save_button;
};

const Renamed_form renamed_forms[] = {
    {"species", "A", "A2", &Vistrel::on_species_field, 1},
    {"reaction", "R1", "R2", &Vistrel::on_reaction_field, 3},
    {"compartment", "d", "d2", &Vistrel::on_compartment_field, 5},
};

// Selects an element, or a compartment by its outline.
void select_element(Vistrel& v, const std::string& id) {
    const auto& outlines = v.network.outlines;
    const auto outline = outlines.find(id);
    v.selection.selected = outline != outlines.end()
                               ? -2 - static_cast<int>(std::distance(outlines.begin(), outline))
                               : element_of(v, id);
}

// Opens the form on its element and saves it under its new id.
void open_and_rename(Vistrel& v, const Renamed_form& form) {
    select_element(v, form.id);
    Vistrel::open_form(&v, form_edit_selected, nullptr);
    ASSERT_EQ(validate_text(form.field, v, 1, form.new_id), "valid");
    ASSERT_EQ(save(v, form.save_button), "");
}

bool holds(const FBA_model& m, const std::string& id) {
    return m.species.count(id) + m.reactions.count(id) + m.compartments.count(id) > 0;
}

} // namespace

// After its own save renamed its element, a form edits that element under the new id: the id field
// takes it and the next save goes through.
TEST(RenamedForms, ASecondSaveAfterARenameIsTaken) {
    for (const Renamed_form& form : renamed_forms) {
        SCOPED_TRACE(form.kind);
        Vistrel v;
        fill_forms_model(v);
        open_and_rename(v, form);
        const int mode = v.forms.mode;
        EXPECT_FALSE(holds(*v.model, form.id));
        EXPECT_EQ(ask_text(form.field, v, 1, "\r"), form.new_id);
        EXPECT_EQ(validate_text(form.field, v, 1, form.new_id), "valid");
        EXPECT_EQ(validate_text(form.field, v, 2, "second"), "valid");
        EXPECT_EQ(save(v, form.save_button), "");
        EXPECT_EQ(v.model->current_step, 1);
        EXPECT_EQ(v.forms.mode, mode);
        const FBA_model& m = *v.model;
        const std::string name = form.save_button == 1   ? m.species.at(form.new_id).name
                                 : form.save_button == 3 ? m.reactions.at(form.new_id).name
                                                         : m.compartments.at(form.new_id).name;
        EXPECT_EQ(name, "second");
        EXPECT_FALSE(holds(m, form.id));
    }
}

// The renamed element leaving the model closes its form as any edited element's leaving does; a
// change that leaves it in the model does not.
TEST(RenamedForms, TheRenamedElementLeavingClosesItsForm) {
    struct Case {
        const char* name;
        Step command; // on the renamed element, selected
        bool closes;
    };
    const Case cases[] = {
        {"Delete key", key(Key_command::delete_selected), true},
        {"Purge > Selected", menu(&Vistrel::on_purge_menu, 5), true},
        {"Ctrl+Z of the rename", key(Key_command::undo), true},
        {"Edit > Undo of the rename", menu(&Vistrel::on_edit_menu, 0), true},
        {"Delete of species C and its undo",
         [](Vistrel& v) {
             on_selected("C", delete_selected)(v);
             key(Key_command::undo)(v);
         },
         false},
    };
    for (const Renamed_form& form : renamed_forms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.kind) + ": " + c.name);
            Vistrel v;
            fill_forms_model(v);
            open_and_rename(v, form);
            const int mode = v.forms.mode;
            EXPECT_EQ(validate_text(form.field, v, 2, "typed"), "valid");
            select_element(v, form.new_id);
            testing::internal::CaptureStdout();
            c.command(v);
            testing::internal::GetCapturedStdout();
            expect_form_closed_or_kept(v, c.closes, mode);
        }
    }
}

// A form's own rename keeps its element selected under the new id, as a save that keeps the id
// does; another element selected meanwhile stays selected.
TEST(RenamedForms, TheSelectionStaysOnTheRenamedElement) {
    for (const Renamed_form& form : renamed_forms) {
        SCOPED_TRACE(form.kind);
        Vistrel v;
        fill_forms_model(v);
        open_and_rename(v, form);
        const int selected = v.selection.selected;
        select_element(v, form.new_id);
        EXPECT_NE(selected, -1);
        EXPECT_EQ(selected, v.selection.selected);

        select_element(v, form.new_id);
        Vistrel::open_form(&v, form_edit_selected, nullptr);
        ASSERT_EQ(validate_text(form.field, v, 1, form.id), "valid");
        select_element(v, "C");
        ASSERT_EQ(save(v, form.save_button), "");
        EXPECT_EQ(v.selection.selected, element_of(v, "C"));
    }
}

// The save checks the typed id once more against every kind: one that another kind took since it
// was typed is refused.
TEST_F(Forms, ASaveRechecksTheIdAgainstEveryKind) {
    Vistrel::open_form(&v, form_add_compartment, nullptr);
    ASSERT_EQ(validate_text(&Vistrel::on_compartment_field, v, 1, "N"), "valid");
    v.model->set_species("N", "N", Species());
    EXPECT_EQ(save(v, 6), refused_line());
    EXPECT_EQ(v.model->compartments.count("N"), 0u);
}

using FormsBuiltModel = In_temporary_folder;

// File > New, then a compartment, two species and a reaction added through the forms: the saved
// file is one that libSBML reads without an error, its ids checked.
TEST_F(FormsBuiltModel, SavesAsValidSbml) {
    if (interop_python_missing()) {
        GTEST_SKIP() << "no " << interop_python();
    }
    Vistrel v;
    testing::internal::CaptureStdout();
    run_file_entry(v, file_new, Chooser_choice());
    testing::internal::GetCapturedStdout();

    Vistrel::open_form(&v, form_add_compartment, nullptr);
    ASSERT_EQ(validate_text(&Vistrel::on_compartment_field, v, 1, "cyt"), "valid");
    validate_text(&Vistrel::on_compartment_field, v, 2, "cytosol");
    ASSERT_EQ(save(v, 6), "");
    for (const char* id : {"glc", "g6p"}) {
        Vistrel::open_form(&v, form_add_species, nullptr);
        EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 1, "cyt"), "invalid");
        ASSERT_EQ(validate_text(&Vistrel::on_species_field, v, 1, id), "valid");
        ask_list(&Vistrel::on_species_compartment, v, 1, -1);
        ask_list(&Vistrel::on_species_compartment, v, 1, 0);
        ASSERT_EQ(save(v, 2), "");
    }
    Vistrel::open_form(&v, form_add_reaction, nullptr);
    EXPECT_EQ(validate_text(&Vistrel::on_reaction_field, v, 1, "glc"), "invalid");
    ASSERT_EQ(validate_text(&Vistrel::on_reaction_field, v, 1, "HEX"), "valid");
    validate_text(&Vistrel::on_reaction_field, v, 3, "1000");
    ask_list(&Vistrel::on_reactant_list, v, 1, -1, {"glc"});
    ask_list(&Vistrel::on_reactant_list, v, 1, 0);
    ask_list(&Vistrel::on_product_list, v, 1, -1, {"g6p"});
    ask_list(&Vistrel::on_product_list, v, 1, 0);
    ASSERT_EQ(save(v, 4), "");
    const FBA_model& m = *v.model;
    ASSERT_EQ(m.species.at("glc").compartment, "cyt");
    ASSERT_EQ(m.reactions.at("HEX").reactants.count("glc"), 1u);
    ASSERT_EQ(m.reactions.at("HEX").products.count("g6p"), 1u);

    const std::string saved = path("built.xml");
    testing::internal::CaptureStdout();
    run_file_entry(v, file_save_as, {Chooser_action::save, saved});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(v.window.model_file, saved);
    const Check_run check = run_interop_check("--strict '" + saved + "'");
    if (check.status == interop_skipped) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
}

namespace {

// form_ids.xml: compartment c, species A and 2B (not an SBML id), R1: A -> 2B, and ids of other
// kinds: a function definition f_twice, a parameter p_rate, an event ev_pulse, a species
// reference ref_a.
struct KeptIdForms : testing::Test {
    Vistrel v;
    void SetUp() override {
        testing::internal::CaptureStdout();
        const int loaded = v.load_model(std::string(QM_TEST_DATA) + "/form_ids.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 0);
        v.model->species.at("A").position = {1.0, 1.0};
        v.model->species.at("2B").position = {3.0, 5.0};
        v.rebuild_network();
    }
};

// Each form: how it opens (an element id to edit, empty for the add form of its kind).
struct Kept_id_form {
    const char* name;
    const char* element;
    int add_kind;
    Text_callback_fn field;
    int save_button;
};

const Kept_id_form kept_id_forms[] = {
    {"Edit Species", "A", 0, &Vistrel::on_species_field, 1},
    {"Add Species", "", form_add_species, &Vistrel::on_species_field, 2},
    {"Edit Reaction", "R1", 0, &Vistrel::on_reaction_field, 3},
    {"Add Reaction", "", form_add_reaction, &Vistrel::on_reaction_field, 4},
    {"Edit Compartment", "c", 0, &Vistrel::on_compartment_field, 5},
    {"Add Compartment", "", form_add_compartment, &Vistrel::on_compartment_field, 6},
};

const char* const unwritable_ids[] = {"f_twice", "p_rate", "ev_pulse", "ref_a", "a b", "1x"};

void open_kept_id_form(Vistrel& v, const Kept_id_form& form) {
    const std::string element = form.element;
    if (element == "c") {
        edit_compartment(v, element);
    } else if (!element.empty()) {
        edit_element(v, element);
    } else {
        Vistrel::open_form(&v, form.add_kind, nullptr);
    }
}

} // namespace

// Every "*ID:" field refuses what a save could not write: the id of another element the file
// keeps, and a text that is not an SBML id. An add form then has no id to save.
TEST_F(KeptIdForms, EveryFormRefusesIdsASaveCannotWrite) {
    for (const Kept_id_form& form : kept_id_forms) {
        for (const char* id : unwritable_ids) {
            SCOPED_TRACE(std::string(form.name) + " <- " + id);
            open_kept_id_form(v, form);
            EXPECT_EQ(validate_text(form.field, v, 1, id), "invalid");
            if (form.add_kind != 0) {
                const int step = v.model->current_step;
                EXPECT_EQ(save(v, form.save_button), refused_line());
                EXPECT_EQ(v.model->current_step, step);
            }
            const FBA_model& m = *v.model;
            EXPECT_EQ(m.species.count(id) + m.reactions.count(id) + m.compartments.count(id), 0u);
        }
    }
}

// An id the file holds that is not an SBML id stays acceptable for its own element's form.
TEST_F(KeptIdForms, AnElementKeepsItsOwnIdThoughNotAnSbmlId) {
    edit_element(v, "2B");
    EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 1, "2B"), "valid");
    EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 2, "beta"), "valid");
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->species.at("2B").name, "beta");
    // Another form may not take it, nor may this one once it has left it.
    EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 1, "B2"), "valid");
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 1, "2B"), "invalid");
    edit_element(v, "A");
    EXPECT_EQ(validate_text(&Vistrel::on_species_field, v, 1, "2B"), "invalid");
}
