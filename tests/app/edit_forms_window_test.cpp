#include "edit_test_model.h"
#include "owner_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The forms of the real layout on a display of their own, over species A, B (compartment c),
// C (compartment d) and R1: 2 A -> B.
class EditFormsWindow : public Owner_window_test {
  protected:
    void SetUp() override {
        open_owner(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
        if (!owner)
            return;
        FBA_model& m = *owner->model;
        m.compartments["c"] = Compartment{"cytosol", ""};
        m.compartments["d"] = Compartment{"", "c"};
        add_reaction(m, "R1", {{"A", 2.0}}, {{"B", 1.0}});
        add_species(m, "C");
        m.species["C"].compartment = "d";
        owner->rebuild_network();
        build();
    }

    Input_view<Vistrel>& form() { return *owner->layout->forms[owner->layout->mode - 1]; }
    Text_input<Vistrel>& input(int index) { return *form().inputs[index]; }
};

} // namespace

TEST_F(EditFormsWindow, EditSpeciesFillsItsFieldsAndSavesWhatIsTyped) {
    Vistrel& v = *owner;
    edit_element(v, "A");
    ASSERT_EQ(v.layout->mode, 1);
    EXPECT_EQ(input(0).text, "A");
    EXPECT_EQ(input(2).text, "c");
    EXPECT_EQ(input(3).text, "false");
    input(1).text = "alpha";
    input(4).text = "C6H12O6";
    EXPECT_EQ(save(v, 1), "");
    EXPECT_EQ(v.model->species.at("A").name, "alpha");
    EXPECT_EQ(v.model->species.at("A").formula, "C6H12O6");
    EXPECT_EQ(v.model->current_step, 0);

    input(0).text = "B"; // another species' id
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(input(0).state, 2);
    EXPECT_EQ(v.model->current_step, 0);
}

TEST_F(EditFormsWindow, AddSpeciesNeedsAFreeIdAndLandsOnTheCanvas) {
    Vistrel& v = *owner;
    v.view.view_centre = {100.0, 200.0};
    v.view.view_width = 50.0;
    Vistrel::open_form(&v, 1, nullptr);
    ASSERT_EQ(v.layout->mode, 4);
    EXPECT_EQ(input(0).text, "");
    EXPECT_EQ(input(3).text, "false");
    EXPECT_EQ(save(v, 2), refused_line());
    input(0).text = "N";
    EXPECT_EQ(save(v, 2), "");
    ASSERT_EQ(v.model->species.count("N"), 1u);
    // Inside the middle 90 % of what the canvas shows.
    double x1, y1, x2, y2;
    v.layout->canvas_rect(x1, y1, x2, y2);
    const Species& n = v.model->species.at("N");
    EXPECT_LE(std::abs(n.position[0] - 100.0), 50.0 * 0.45);
    EXPECT_LE(std::abs(n.position[1] - 200.0), 50.0 * 0.45 * (y2 - y1) / (x2 - x1));
    EXPECT_EQ(n.saved_position, n.position);
    EXPECT_EQ(input(0).state, 2); // the id is taken now
    Vistrel::apply_edit(&v, 10, nullptr);
    EXPECT_EQ(v.layout->mode, 0);
}

TEST_F(EditFormsWindow, SaveOfAnElementDeletedMeanwhileIsRefused) {
    Vistrel& v = *owner;
    edit_element(v, "B");
    v.selection.selected = element_of(v, "B");
    v.delete_selected();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 1), refused_line());
    EXPECT_EQ(v.model->species.count("B"), 0u);
    EXPECT_EQ(v.model->current_step, step);
}

TEST_F(EditFormsWindow, UntouchedBoundsAndStoichiometriesKeepTheirValues) {
    Vistrel& v = *owner;
    v.model->reactions["R1"].objective_coefficient = 1e-7;
    v.model->reactions["R1"].reactants["A"] = 1e-9;
    edit_element(v, "R1");
    ASSERT_EQ(v.layout->mode, 2);
    EXPECT_EQ(input(3).text, "0.000000");
    EXPECT_EQ(save(v, 3), "");
    EXPECT_EQ(v.model->reactions.at("R1").objective_coefficient, 1e-7);
    EXPECT_EQ(v.model->reactions.at("R1").reactants.at("A"), 1e-9);
}

TEST_F(EditFormsWindow, RowOfADeletedSpeciesIsRefused) {
    Vistrel& v = *owner;
    edit_element(v, "R1");
    ASSERT_EQ(form().lists[1]->cells.size(), 2u);
    EXPECT_EQ(form().lists[1]->cells[0]->text, "B");
    v.model->remove_species({"B"}, true);
    v.rebuild_network();
    const int step = v.model->current_step;
    EXPECT_EQ(save(v, 3), refused_line());
    EXPECT_EQ(v.model->current_step, step);
}

TEST_F(EditFormsWindow, ResetReloadsTheFormsOwnElement) {
    Vistrel& v = *owner;
    edit_element(v, "C");
    input(1).text = "typed";
    v.selection.selected = element_of(v, "A");
    Vistrel::apply_edit(&v, 0, nullptr);
    EXPECT_EQ(v.layout->mode, 1);
    EXPECT_EQ(input(0).text, "C");
    EXPECT_EQ(input(1).text, "C");
    EXPECT_FALSE(v.forms.form_changed);
}
