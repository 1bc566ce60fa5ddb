/*
 * Tests FBA_model's edit history on small hand-built models: the records each set_compartment,
 * set_reaction and set_species call writes, how renames carry species and compartment references
 * along, refusal of an id already taken, undo and redo at the ends, dropping the redo tail,
 * truncation, view state across undo and redo, and warnings when a changed element was removed
 * behind the history's back. Model_maps snapshots compared with same_model serve as the expected
 * states.
 */
#include "history_helpers.h"

#include <gtest/gtest.h>

namespace {

// Ids of the model the record cases start from, expected again after edits that keep every id.
const char* const full_model = "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]";

// Each case pairs an edit with the expected history description and the ids left afterwards. A
// compartment or species rename writes three records in step 0 and a reaction rename two; of the
// three, the first lists the elements that referred to the old id.
TEST(EditHistory, RecordsOfEachEdit) {
    const Record_case cases[] = {
        {"compartment rename",
         [](FBA_model& m) {
             // c and C_e refer to e, so they appear in the first record and follow the rename to
             // x.
             m.set_compartment("e", "x", Compartment{"Outside", ""});
         },
         "0 2 C[c] S[C_e] R[] | 0 1 C[e] S[] R[] | 0 0 C[x] S[] R[]",
         "C[b,c,k,x] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]"},
        {"compartment edit nobody refers to",
         [](FBA_model& m) {
             // Even with no referrers an in-place edit writes three records, the first one empty.
             m.set_compartment("k", "k", Compartment{"E2", ""});
         },
         "0 2 C[] S[] R[] | 0 1 C[k] S[] R[] | 0 0 C[k] S[] R[]", full_model},
        {"compartment add",
         [](FBA_model& m) {
             // An add writes a single record holding only the new id.
             m.set_compartment("", "n", Compartment{"New", "e"});
         },
         "0 0 C[n] S[] R[]", "C[b,c,e,k,n] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]"},
        {"compartment add under an unknown old id",
         [](FBA_model& m) { m.set_compartment("q", "n", Compartment{}); }, "0 0 C[n] S[] R[]",
         "C[b,c,e,k,n] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]"},
        {"reaction rename", [](FBA_model& m) { m.set_reaction("R1", "R9", m.reactions["R1"]); },
         "0 1 C[] S[] R[R1] | 0 0 C[] S[] R[R9]", "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R2,R9]"},
        {"reaction edit",
         [](FBA_model& m) {
             // E's data is replaced under the same id: two records, both naming E, and the ids
             // unchanged.
             m.set_reaction("E", "E", make_reaction("e2", {{"L", 1}}, {}));
         },
         "0 1 C[] S[] R[E] | 0 0 C[] S[] R[E]", full_model},
        {"reaction add",
         [](FBA_model& m) {
             // R5 is not in the model, so passing it as old id too makes this an add.
             m.set_reaction("R5", "R5", make_reaction("five", {{"L", 1}}, {}));
         },
         "0 0 C[] S[] R[R5]", "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2,R5]"},
        {"species rename", [](FBA_model& m) { m.set_species("B_c", "B2", m.species["B_c"]); },
         "0 2 C[] S[] R[R1,R2] | 0 1 C[] S[B_c] R[] | 0 0 C[] S[B2] R[]",
         "C[b,c,e,k] S[A_c,B2,C_e,L,X_b] R[E,EX,R1,R2]"},
        {"species edit used nowhere", [](FBA_model& m) { m.set_species("L", "L", make_species("L2", "e")); },
         "0 2 C[] S[] R[] | 0 1 C[] S[L] R[] | 0 0 C[] S[L] R[]", full_model},
        {"species add", [](FBA_model& m) { m.set_species("", "N_e", make_species("N", "e")); },
         "0 0 C[] S[N_e] R[]", "C[b,c,e,k] S[A_c,B_c,C_e,L,N_e,X_b] R[E,EX,R1,R2]"},
    };
    for (const Record_case& c : cases) {
        check_record_case(c);
    }
}

TEST(EditHistory, SpeciesRenameOnBothSidesOfOneReaction) {
    FBA_model model;
    model.species["S"] = make_species("S", "");
    model.species["T"] = make_species("T", "");
    // S is both a reactant and a product of R; Q uses only T and must stay out of the records.
    model.reactions["R"] = make_reaction("r", {{"S", 2.0}, {"T", 1.0}}, {{"S", 2.0}});
    model.reactions["Q"] = make_reaction("q", {{"T", 1.0}}, {});
    const Model_maps before = snapshot(model);

    model.set_species("S", "S2", make_species("S renamed", ""));
    // Both sides must now name S2 with the coefficients unchanged.
    const std::map<std::string, double> reactants{{"S2", 2.0}, {"T", 1.0}};
    const std::map<std::string, double> products{{"S2", 2.0}};
    EXPECT_EQ(model.reactions["R"].reactants, reactants);
    EXPECT_EQ(model.reactions["R"].products, products);
    EXPECT_EQ(ids_of(model.species), "S2,T");
    // The changed record holds the reaction as it was, Q is untouched.
    ASSERT_EQ(model.history.size(), 3u);
    EXPECT_EQ(ids_of(model.history[0].reactions), "R");
    // The first record keeps R's terms under the old id S for undo.
    EXPECT_EQ(model.history[0].reactions["R"].reactants.at("S"), 2.0);
    EXPECT_EQ(model.history[0].reactions["R"].products.at("S"), 2.0);
    const Model_maps renamed = snapshot(model);

    model.undo();
    EXPECT_TRUE(same_model(before, model, true));
    EXPECT_EQ(model.current_step, -1);
    model.redo();
    EXPECT_TRUE(same_model(renamed, model, true));
    EXPECT_EQ(model.current_step, 0);
}

TEST(EditHistory, CompartmentRenameFollowsSpeciesAndOutside) {
    FBA_model model = small_network();
    // p also lies in e, so the rename must update two outside fields.
    model.compartments["p"] = Compartment{"Periplasm", "e"};
    const Model_maps before = snapshot(model);

    model.set_compartment("e", "ext", Compartment{"Extracellular", ""});
    EXPECT_EQ(model.species["C_e"].compartment, "ext");
    EXPECT_EQ(model.compartments["c"].outside, "ext");
    EXPECT_EQ(model.compartments["p"].outside, "ext");
    EXPECT_EQ(model.species["A_c"].compartment, "c");
    EXPECT_EQ(model.compartments.count("e"), 0u);
    // The first record holds c as it was, still outside e.
    EXPECT_EQ(model.history[0].compartments["c"].outside, "e");
    const Model_maps renamed = snapshot(model);

    model.undo();
    EXPECT_TRUE(same_model(before, model, true));
    model.redo();
    EXPECT_TRUE(same_model(renamed, model, true));
}

TEST(EditHistory, EditKeepingTheIdKeepsTheElement) {
    FBA_model model = small_network();
    Species edited = model.species["B_c"];
    edited.name = "B edited";
    // An in-place edit must keep the species in R1 and R2 with their coefficients.
    model.set_species("B_c", "B_c", edited);
    EXPECT_EQ(model.species.at("B_c").name, "B edited");
    EXPECT_EQ(model.reactions["R1"].products.at("B_c"), 2.0);
    EXPECT_EQ(model.reactions["R2"].reactants.at("B_c"), 1.0);

    model.set_compartment("c", "c", Compartment{"Cyto", "e"});
    EXPECT_EQ(model.compartments.at("c").name, "Cyto");
    EXPECT_EQ(model.species["A_c"].compartment, "c");

    model.set_reaction("R1", "R1", make_reaction("one edited", {{"A_c", 3.0}}, {}));
    EXPECT_EQ(model.reactions.at("R1").name, "one edited");
    // Three edits make steps 0 to 2.
    EXPECT_EQ(model.current_step, 2);

    for (int i = 0; i < 3; ++i) {
        model.undo();
    }
    EXPECT_TRUE(same_model(snapshot(small_network()), model, true));
    EXPECT_EQ(model.current_step, -1);
}

TEST(EditHistory, RefusesAnIdThatNamesAnotherElement) {
    FBA_model model = small_network();
    // Adding and undoing N leaves a step to redo, which shows whether the refused calls below
    // touched the history.
    model.set_species("", "N", make_species("N", ""));
    model.undo();
    const Model_maps before = snapshot(model);

    testing::internal::CaptureStdout();
    // B_c already exists, so renaming A_c to it is refused with a printed warning and a false
    // result; the next three calls hit taken ids the same way.
    EXPECT_FALSE(model.set_species("A_c", "B_c", make_species("X", "c")));
    EXPECT_FALSE(model.set_species("", "A_c", make_species("X", "c")));
    EXPECT_FALSE(model.set_reaction("R1", "R2", Reaction{}));
    // zz names no compartment, so this is an add under the taken id c.
    EXPECT_FALSE(model.set_compartment("zz", "c", Compartment{}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "\nWarning! FBA_model::set_species - the new id names another species, nothing changed!\n\n"
              "\nWarning! FBA_model::set_species - the new id names another species, nothing changed!\n\n"
              "\nWarning! FBA_model::set_reaction - the new id names another reaction, nothing changed!\n\n"
              "\nWarning! FBA_model::set_compartment - the new id names another compartment, nothing "
              "changed!\n\n");
    EXPECT_TRUE(same_model(before, model, true));
    // Nothing recorded: the undone step can still be redone.
    EXPECT_EQ(model.current_step, -1);
    model.redo();
    EXPECT_EQ(model.species.count("N"), 1u);
}

TEST(EditHistory, UndoAndRedoAtTheEndsDoNothing) {
    FBA_model model = small_network();
    // Undo with nothing to undo leaves the model and current_step at -1.
    model.undo();
    EXPECT_EQ(model.current_step, -1);
    EXPECT_TRUE(same_model(snapshot(small_network()), model, true));
    model.set_species("", "N", make_species("N", ""));
    const Model_maps edited = snapshot(model);
    // Redo at the last step changes nothing.
    model.redo();
    EXPECT_EQ(model.current_step, 0);
    EXPECT_TRUE(same_model(edited, model, true));
    model.undo();
    // The second undo is already at -1 and changes nothing.
    model.undo();
    EXPECT_EQ(model.current_step, -1);
    EXPECT_EQ(model.species.count("N"), 0u);
}

TEST(EditHistory, NewEditAfterUndoDropsTheRedoTail) {
    FBA_model model = small_network();
    model.set_species("", "N1", make_species("N1", ""));
    model.set_reaction("R1", "R9", model.reactions["R1"]);
    model.undo();
    // The R1 rename of step 1 was undone; this new edit takes its place as step 1.
    model.set_compartment("", "n", Compartment{});
    EXPECT_EQ(model.current_step, 1);
    EXPECT_EQ(describe_history(model), "0 0 C[] S[N1] R[] | 1 0 C[n] S[] R[]");
    const Model_maps now = snapshot(model);
    // Nothing is left to redo, so R1 keeps its old id.
    model.redo();
    EXPECT_TRUE(same_model(now, model, true));
    EXPECT_EQ(model.reactions.count("R1"), 1u);
}

TEST(EditHistory, TruncateKeepsAppliedSteps) {
    FBA_model model = small_network();
    model.truncate_history();
    EXPECT_TRUE(model.history.empty());
    model.set_species("", "N1", make_species("N1", ""));
    model.set_species("", "N2", make_species("N2", ""));
    // A_c is used by reactions, so the rename writes three records; with the two adds that makes
    // five.
    model.set_species("A_c", "A2", model.species["A_c"]);
    model.truncate_history();
    // Nothing lies past current_step, so truncation keeps all five.
    EXPECT_EQ(model.history.size(), 5u);
    model.undo();
    model.undo();
    // After two undos only step 0 is applied, and its single record survives.
    model.truncate_history();
    EXPECT_EQ(describe_history(model), "0 0 C[] S[N1] R[]");
    model.undo();
    model.truncate_history();
    EXPECT_TRUE(model.history.empty());
    EXPECT_EQ(model.current_step, -1);
}

TEST(EditHistory, ViewStateFollowsTheModel) {
    FBA_model model;
    Species added = make_species("N", "");
    added.position = {1.0, 2.0};
    model.set_species("", "N", added);
    // Moved after the add was recorded, outside the history.
    model.species["N"].position = {5.0, 6.0};
    model.species["N"].blocked = {true, false, true};
    model.undo();
    EXPECT_TRUE(model.species.empty());
    model.redo();
    // Back with the view state it had when undo took it out.
    EXPECT_EQ(model.species["N"].position, (std::array<double, 2>{5.0, 6.0}));
    EXPECT_EQ(model.species["N"].blocked, (std::array<bool, 3>{true, false, true}));

    // An edit exchanged back and forth keeps the live view state, the data of the version shown.
    model.reactions["R"] = make_reaction("r", {{"N", 1.0}}, {});
    model.set_species("N", "M", make_species("M", ""));
    model.reactions["R"].hidden = true;
    model.reactions["R"].position = {7.0, 8.0};
    // Undoing the rename puts back R's data naming N but keeps R's live hidden flag and position.
    model.undo();
    EXPECT_TRUE(model.reactions["R"].hidden);
    EXPECT_EQ(model.reactions["R"].position, (std::array<double, 2>{7.0, 8.0}));
    EXPECT_EQ(model.reactions["R"].reactants.count("N"), 1u);
    // The species comes back as it left the model: with its moved position.
    EXPECT_EQ(model.species["N"].position, (std::array<double, 2>{5.0, 6.0}));
    // Moved again while undone; redo must keep this position too.
    model.reactions["R"].position = {9.0, 9.0};
    model.redo();
    EXPECT_EQ(model.reactions["R"].position, (std::array<double, 2>{9.0, 9.0}));
    EXPECT_EQ(model.reactions["R"].reactants.count("M"), 1u);
}

TEST(EditHistory, ChangedElementMissingWarnsAndAppliesTheRest) {
    FBA_model model = small_network();
    model.set_species("B_c", "B2", model.species["B_c"]);
    model.reactions.erase("R1"); // behind the history's back
    testing::internal::CaptureStdout();
    // Undo warns once for the missing R1 and still restores B_c and R2's reactant.
    model.undo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nWarning! In FBA_model::undo - could not find changed element!!\n\n");
    EXPECT_EQ(model.current_step, -1);
    EXPECT_EQ(model.species.count("B_c"), 1u);
    EXPECT_EQ(model.species.count("B2"), 0u);
    EXPECT_EQ(model.reactions["R2"].reactants.count("B_c"), 1u);

    model.reactions.erase("R2");
    testing::internal::CaptureStdout();
    // With R1 and R2 both gone, redo warns twice and still renames the species to B2.
    model.redo();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nWarning! In FBA_model::undo - could not find changed element!!\n\n"
              "\nWarning! In FBA_model::undo - could not find changed element!!\n\n");
    EXPECT_EQ(model.species.count("B2"), 1u);
}

TEST(EditHistory, EditingEachKindThenUndoingAllRestoresTheModel) {
    FBA_model model = small_network();
    const Model_maps before = snapshot(model);
    // Each kind of element is renamed once, the reaction edit using the species' new id.
    model.set_species("A_c", "A_new", make_species("A", "e"));
    model.set_reaction("R2", "R2b", make_reaction("two", {{"A_new", 1.0}}, {}));
    model.set_compartment("c", "cyt", Compartment{"Cytosol", "e"});
    EXPECT_EQ(model.current_step, 2);
    model.undo();
    model.undo();
    model.undo();
    EXPECT_EQ(model.current_step, -1);
    // Three undos restore every map.
    EXPECT_TRUE(same_model(before, model, true));
}

} // namespace
