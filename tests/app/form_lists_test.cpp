/*
 * Exercises the choice lists and text cells of the species, reaction and compartment forms against
 * a small model that SetUp edits directly and then rebuilds the network from. Each ask_list call
 * passes a form callback, a row, an index and optional typed text. Index -1 returns the matching
 * choices as colour-tagged entries separated by "\t" items. Index -2 returns what the row holds
 * now, 0 and above picks that choice into the form buffers, and -3 drops the row. ask_text and
 * validate_text drive the stoichiometry and gene cells the same way, with "\r" asking for a cell's
 * text.
 */
#include "edit_test_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Compartments c "cytosol", d (no name) inside c; species glc (name "glucose"), gly ("glycine", in d),
// A ("aglA"), xgl in no compartment, B; R1: glc -> B.
struct Lists : testing::Test {
    Vistrel v;
    void SetUp() override {
        // The model is edited through its maps, so the network is rebuilt at the end of SetUp
        // before any form reads it.
        FBA_model& m = *v.model;
        m.compartments["c"] = Compartment{"cytosol", ""};
        // d has an empty name and lies inside c, so lists show it as a bare "d" while c reads "c -
        // cytosol".
        m.compartments["d"] = Compartment{"", "c"};
        add_reaction(m, "R1", {{"glc", 1.0}}, {{"B", 1.0}});
        m.species["glc"].name = "glucose";
        add_species(m, "gly");
        m.species["gly"].name = "glycine";
        m.species["gly"].compartment = "d";
        add_species(m, "A");
        m.species["A"].name = "aglA";
        add_species(m, "xgl");
        // xgl gets an empty compartment and name, which the lists show as a bare "xgl" and the
        // compartment query as "none".
        m.species["xgl"].compartment = "";
        m.species["xgl"].name = "";
        v.rebuild_network();
    }
};

} // namespace

TEST_F(Lists, TrueFalseFields) {
    // Two choices take three items, the separator "\t" standing between them.
    const Lines choices = {"${0;128;0}true", "\t", "${128;0;0}false"};
    EXPECT_EQ(ask_list(&Vistrel::on_boundary_condition, v, 1, -1, {"t"}), choices);
    EXPECT_EQ(ask_list(&Vistrel::on_reversible, v, 1, -1), choices);

    Vistrel::open_form(&v, 1, nullptr);
    v.forms.form_changed = false;
    v.forms.edit_species.boundary_condition = true;
    // On a freshly opened form, asking for the value writes "false" into the buffer and marks the
    // form changed.
    EXPECT_EQ(ask_list(&Vistrel::on_boundary_condition, v, 1, -2), Lines{"false"});
    EXPECT_FALSE(v.forms.edit_species.boundary_condition);
    EXPECT_TRUE(v.forms.form_changed); // starts as a change of the form
    EXPECT_EQ(ask_list(&Vistrel::on_boundary_condition, v, 1, 0), Lines{"true"});
    EXPECT_TRUE(v.forms.edit_species.boundary_condition);

    v.model->reactions["R1"].reversible = true;
    edit_element(v, "R1");
    v.forms.edit_reaction.reversible = false; // the query reads the model's record
    EXPECT_EQ(ask_list(&Vistrel::on_reversible, v, 1, -2), Lines{"true"});
    EXPECT_EQ(ask_list(&Vistrel::on_reversible, v, 1, 1), Lines{"false"});
    EXPECT_FALSE(v.forms.edit_reaction.reversible);
    v.redraw = false;
    // An index past the two choices echoes the typed text back and asks for a redraw.
    EXPECT_EQ(ask_list(&Vistrel::on_reversible, v, 1, 2, {"x"}), Lines{"x"});
    EXPECT_TRUE(v.redraw);
}

TEST_F(Lists, CompartmentAndOutside) {
    edit_element(v, "glc");
    EXPECT_EQ(ask_list(&Vistrel::on_species_compartment, v, 1, -1, {"zz"}),
              (Lines{"${0;128;0}c - cytosol", "\t", "${0;128;0}d"}));
    // compartment_choices keeps the ids in list order, so index 1 below picks "d".
    EXPECT_EQ(v.forms.compartment_choices, (Lines{"c", "d"}));
    EXPECT_EQ(ask_list(&Vistrel::on_species_compartment, v, 1, -2), Lines{"c"});
    EXPECT_EQ(ask_list(&Vistrel::on_species_compartment, v, 1, 1), Lines{"d"});
    EXPECT_EQ(v.forms.edit_species.compartment, "d");
    edit_element(v, "xgl");
    EXPECT_EQ(ask_list(&Vistrel::on_species_compartment, v, 1, -2), Lines{"none"});

    edit_compartment(v, "d");
    // The compartment itself is never offered; "none" comes first.
    EXPECT_EQ(ask_list(&Vistrel::on_outside_compartment, v, 3, -1),
              (Lines{"${0;128;0}none", "\t", "${0;128;0}c - cytosol"}));
    EXPECT_EQ(ask_list(&Vistrel::on_outside_compartment, v, 3, -2), Lines{"c"});
    EXPECT_EQ(ask_list(&Vistrel::on_outside_compartment, v, 3, 0), Lines{"none"});
    // save returns an empty message on success, and d's outside becomes empty for "none".
    EXPECT_EQ(save(v, 5), "");
    EXPECT_EQ(v.model->compartments.at("d").outside, "");

    Vistrel::open_form(&v, 3, nullptr);
    // A new compartment excludes nothing, so the list holds none, c and d with two separators,
    // five items in all.
    EXPECT_EQ(ask_list(&Vistrel::on_outside_compartment, v, 3, -1).size(), 5u);
    EXPECT_EQ(ask_list(&Vistrel::on_outside_compartment, v, 3, -2), Lines{"none"});
}

TEST_F(Lists, ReactantCellsFilterFromTwoCharacters) {
    edit_element(v, "R1");
    EXPECT_EQ(ask_list(&Vistrel::on_reactant_list, v, 2, -2), Lines{}); // row 2 appended, no species
    EXPECT_EQ(v.forms.reactant_rows.size(), 2u);
    // A single character offers nothing; filtering starts at two.
    EXPECT_EQ(ask_list(&Vistrel::on_reactant_list, v, 2, -1, {"g"}), Lines{});
    // glc is a reactant already; B is a product but would be offered; xgl has no compartment.
    EXPECT_EQ(
        ask_list(&Vistrel::on_reactant_list, v, 2, -1, {"gl"}),
        (Lines{"${0;128;0}A [cytosol] - aglA", "\t", "${0;128;0}gly [] - glycine", "\t", "${0;128;0}xgl"}));
    // The ids behind the offered entries, which a later index selects from.
    EXPECT_EQ(v.forms.species_choices, (Lines{"A", "gly", "xgl"}));
    EXPECT_EQ(ask_list(&Vistrel::on_reactant_list, v, 2, 1), Lines{"gly"});
    EXPECT_EQ(v.forms.reactant_rows[1].first, "gly");
    EXPECT_EQ(ask_list(&Vistrel::on_reactant_list, v, 2, -2), Lines{"gly"});
    // Typing over the chosen species leaves the row without one.
    ask_list(&Vistrel::on_reactant_list, v, 2, -1, {"glyx"});
    EXPECT_EQ(v.forms.reactant_rows[1].first, "");
    // The filter also matches names: "glu" finds glc through "glucose", and a reactant is still
    // offered as a product.
    EXPECT_EQ(ask_list(&Vistrel::on_product_list, v, 2, -1, {"glu"}),
              (Lines{"${0;128;0}glc [cytosol] - glucose"}));
}

TEST_F(Lists, RowsFollowTheTables) {
    Vistrel::open_form(&v, 2, nullptr);
    ask_list(&Vistrel::on_product_list, v, 1, -2);
    ask_list(&Vistrel::on_product_list, v, 2, -2);
    // A new product row starts at the stoichiometry 1.0.
    EXPECT_EQ(ask_text(&Vistrel::on_product_stoichiometry, v, 2, "\r"), "1.0");
    // The leading number is taken and stored, as product_rows below shows 2.5.
    EXPECT_EQ(validate_text(&Vistrel::on_product_stoichiometry, v, 2, "2.5x"), "valid");
    EXPECT_EQ(validate_text(&Vistrel::on_product_stoichiometry, v, 2, ""), "invalid");
    // A value that overflows a double is refused.
    EXPECT_EQ(validate_text(&Vistrel::on_product_stoichiometry, v, 2, "1e999"), "invalid");
    EXPECT_EQ(v.forms.product_rows, (std::vector<Species_row>{{"", 1.0}, {"", 2.5}}));
    // Index -3 removes row 2 from the table.
    ask_list(&Vistrel::on_product_list, v, 2, -3);
    EXPECT_EQ(v.forms.product_rows, (std::vector<Species_row>{{"", 1.0}}));

    EXPECT_EQ(ask_text(&Vistrel::on_gene_field, v, 1, "\r"), "\r");
    EXPECT_EQ(validate_text(&Vistrel::on_gene_field, v, 1, ""), "invalid");
    EXPECT_EQ(validate_text(&Vistrel::on_gene_field, v, 1, "b0001"), "valid");
    // "\r" in the row after the last gene appends an empty gene row, and "\n" below removes it
    // again.
    ask_text(&Vistrel::on_gene_field, v, 2, "\r");
    EXPECT_EQ(v.forms.gene_rows, (Lines{"b0001", ""}));
    ask_text(&Vistrel::on_gene_field, v, 2, "\n");
    EXPECT_EQ(v.forms.gene_rows, Lines{"b0001"});

    edit_element(v, "R1");
    ask_list(&Vistrel::on_reactant_list, v, 2, -2);
    // A row read from the model's reaction prints with six decimals, unlike a new row's "1.0".
    EXPECT_EQ(ask_text(&Vistrel::on_reactant_stoichiometry, v, 2, "\r"), "1.000000");
    // Out-of-range rows are answered safely.
    EXPECT_EQ(validate_text(&Vistrel::on_reactant_stoichiometry, v, 9, "1"), "invalid");
    EXPECT_EQ(ask_list(&Vistrel::on_reactant_list, v, 0, -2), Lines{});
}
