/*
 * Checks the undo records each removal call on FBA_model leaves, through describe_history and
 * describe_model from the history helpers. A removal can write a record of removed species or
 * reactions and a separate record of records it only changed. The records of one call share their
 * leading number, and a later call gets the next one. Several tests compare a call that selects
 * nothing, an unknown method, and reuse of the last record with the calls that do write.
 */
#include "history_helpers.h"

#include <gtest/gtest.h>

namespace {

// The describe_model string of small_network(): compartments, species and reactions by id, sorted.
const char* const full_model = "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]";

TEST(Removals, RecordsOfEachRemoval) {
    const Record_case cases[] = {
        {"purge reactions, unknown and repeated ids skipped",
         [](FBA_model& m) {
             // The count is of the ids given, three here, not of the ids removed. Only R2 reaches
             // the record, once.
             EXPECT_EQ(m.purge_reactions({"R2", "nope", "R2"}, true, false), 3);
         },
         "0 1 C[] S[] R[R2]", "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1]"},
        {"purge reactions, none known",
         [](FBA_model& m) { EXPECT_EQ(m.purge_reactions({"nope"}, true, false), 1); }, "0 1 C[] S[] R[]",
         full_model},
        {"purge species takes its reactions",
         [](FBA_model& m) { EXPECT_EQ(m.purge_species({"A_c"}, true, false), 1); }, "0 1 C[] S[A_c] R[R1,R2]",
         "C[b,c,e,k] S[B_c,C_e,L,X_b] R[E,EX]"},
        {"purge two species",
         [](FBA_model& m) {
             // Each purged species takes the reactions naming it: C_e takes EX, X_b takes R2.
             // Together that is one record listing both species and both reactions.
             EXPECT_EQ(m.purge_species({"C_e", "X_b"}, true, false), 2);
         },
         "0 1 C[] S[C_e,X_b] R[EX,R2]", "C[b,c,e,k] S[A_c,B_c,L] R[E,R1]"},
        {"purge empty reactions", [](FBA_model& m) { EXPECT_EQ(m.purge_empty_reactions(true), 1); },
         "0 1 C[] S[] R[E]", "C[b,c,e,k] S[A_c,B_c,C_e,L,X_b] R[EX,R1,R2]"},
        {"purge orphan species", [](FBA_model& m) { EXPECT_EQ(m.purge_orphan_species(true), 1); },
         "0 1 C[] S[L] R[]", "C[b,c,e,k] S[A_c,B_c,C_e,X_b] R[E,EX,R1,R2]"},
        {"purge flagged", [](FBA_model& m) { EXPECT_EQ(m.purge_flagged(1, true), 2); },
         "0 1 C[] S[B_c] R[EX,R1,R2]", "C[b,c,e,k] S[A_c,C_e,L,X_b] R[E]"},
        {"keep largest cluster", [](FBA_model& m) { EXPECT_EQ(m.keep_largest_cluster(true), 7); },
         "0 1 C[] S[] R[E] | 0 1 C[] S[L] R[]", "C[b,c,e,k] S[A_c,B_c,C_e,X_b] R[EX,R1,R2]"},
        {"remove species", [](FBA_model& m) { EXPECT_EQ(m.remove_species({"C_e"}, true), 1); },
         "0 1 C[] S[C_e] R[] | 0 2 C[] S[] R[EX,R2]", "C[b,c,e,k] S[A_c,B_c,L,X_b] R[E,EX,R1,R2]"},
        {"remove species sharing reactions",
         [](FBA_model& m) {
             // The count is again three, unknown zz included. R1 and R2 appear once in the changed
             // record although each names both species.
             EXPECT_EQ(m.remove_species({"B_c", "A_c", "zz"}, true), 3);
         },
         "0 1 C[] S[A_c,B_c] R[] | 0 2 C[] S[] R[R1,R2]", "C[b,c,e,k] S[C_e,L,X_b] R[E,EX,R1,R2]"},
        {"remove compartment species by name",
         [](FBA_model& m) { EXPECT_EQ(m.remove_compartment_species("Boundary", true), 1); },
         "0 1 C[] S[X_b] R[] | 0 2 C[] S[] R[EX]", "C[b,c,e,k] S[A_c,B_c,C_e,L] R[E,EX,R1,R2]"},
        {"remove compartment species by id",
         [](FBA_model& m) { EXPECT_EQ(m.remove_compartment_species("c", true), 3); },
         "0 1 C[] S[A_c,B_c,L] R[] | 0 2 C[] S[] R[R1,R2]", "C[b,c,e,k] S[C_e,X_b] R[E,EX,R1,R2]"},
        {"remove species of an empty compartment",
         [](FBA_model& m) { EXPECT_EQ(m.remove_compartment_species("Empty", true), 0); },
         "0 1 C[] S[] R[] | 0 2 C[] S[] R[]", full_model},
        {"remove species by suffix",
         [](FBA_model& m) { EXPECT_EQ(m.remove_species_by_pattern("_c", 0, true), 2); },
         "0 1 C[] S[A_c,B_c] R[] | 0 2 C[] S[] R[R1,R2]", "C[b,c,e,k] S[C_e,L,X_b] R[E,EX,R1,R2]"},
        {"remove species by infix",
         [](FBA_model& m) { EXPECT_EQ(m.remove_species_by_pattern("_", 1, true), 4); },
         "0 1 C[] S[A_c,B_c,C_e,X_b] R[] | 0 2 C[] S[] R[EX,R1,R2]", "C[b,c,e,k] S[L] R[E,EX,R1,R2]"},
        {"remove compartment with species",
         [](FBA_model& m) { EXPECT_TRUE(m.remove_compartment("c", true)); },
         "0 2 C[] S[A_c,B_c,L] R[] | 0 1 C[c] S[] R[]", "C[b,e,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]"},
        {"remove compartment named as outside",
         [](FBA_model& m) { EXPECT_TRUE(m.remove_compartment("e", true)); },
         "0 2 C[c] S[C_e] R[] | 0 1 C[e] S[] R[]", "C[b,c,k] S[A_c,B_c,C_e,L,X_b] R[E,EX,R1,R2]"},
    };
    // check_record_case runs each call on a fresh network and compares both the history string and
    // the model after it.
    for (const Record_case& c : cases) {
        check_record_case(c);
    }
}

TEST(Removals, CopiesAreTakenBeforeTheChange) {
    FBA_model model = small_network();
    // Removing e clears C_e's compartment and c's outside in place. The species and compartment c
    // stay in the model.
    model.remove_compartment("e", true);
    EXPECT_EQ(model.species["C_e"].compartment, "");
    EXPECT_EQ(model.compartments["c"].outside, "");
    EXPECT_EQ(model.history[0].species["C_e"].compartment, "e");
    EXPECT_EQ(model.history[0].compartments["c"].outside, "e");

    // history[0] and [1] hold the compartment removal, so this call's records are [2], the
    // species, and [3], the reactions it changed.
    model.remove_species({"B_c", "A_c"}, true);
    // R1 lost B_c first and A_c second; its copy is the reaction as it was before both.
    EXPECT_EQ(model.history[3].reactions["R1"].reactants.count("A_c"), 1u);
    EXPECT_EQ(model.history[3].reactions["R1"].products.count("B_c"), 1u);
    EXPECT_TRUE(model.reactions["R1"].reactants.empty());
    EXPECT_TRUE(model.reactions["R1"].products.empty());
}

// Each selects nothing: no step, and the redo tail is dropped because new_action is set.
TEST(Removals, NothingSelectedRecordsNothing) {
    const std::pair<const char*, std::function<int(FBA_model&)>> cases[] = {
        {"purge no reactions", [](FBA_model& m) { return m.purge_reactions({}, true, false); }},
        {"purge no species", [](FBA_model& m) { return m.purge_species({}, true, true); }},
        {"no empty reactions", [](FBA_model& m) { return m.purge_empty_reactions(true); }},
        {"no orphan species", [](FBA_model& m) { return m.purge_orphan_species(true); }},
        {"nothing flagged", [](FBA_model& m) { return m.purge_flagged(0, true); }},
        {"one cluster", [](FBA_model& m) { return m.keep_largest_cluster(true) == 7 ? 0 : -1; }},
        {"remove no species", [](FBA_model& m) { return m.remove_species({}, true); }},
        {"unknown compartment", [](FBA_model& m) { return m.remove_compartment_species("nope", true); }},
        {"no species by suffix", [](FBA_model& m) { return m.remove_species_by_pattern("zz", 0, true); }},
        {"unknown pattern mode", [](FBA_model& m) { return m.remove_species_by_pattern("_c", 2, true); }},
        {"remove unknown compartment", [](FBA_model& m) { return int(m.remove_compartment("nope", true)); }},
        {"remove compartment with empty id",
         [](FBA_model& m) { return int(m.remove_compartment("", true)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FBA_model model = small_network();
        // Without E and L there is no empty reaction or orphan species, and the rest forms one
        // cluster of 7 nodes, so every case here selects nothing.
        model.reactions.erase("E");
        model.species.erase("L");
        const Model_maps before = snapshot(model);
        // Adding and undoing N leaves one undone step. A history that is empty afterwards shows
        // the call dropped that redo tail.
        model.set_species("", "N", make_species("N", ""));
        model.undo();
        // The cluster case maps its return of 7, every node kept, to 0 so that all cases compare
        // against zero.
        EXPECT_EQ(c.second(model), 0);
        EXPECT_TRUE(model.history.empty());
        EXPECT_EQ(model.current_step, -1);
        // before was taken ahead of N's add and undo, so the model must be exactly the trimmed
        // network.
        EXPECT_TRUE(same_model(before, model, true));
    }
}

TEST(Removals, PurgeFlaggedRejectsUnknownMethods) {
    // Methods outside those the three flags per species can stand for.
    for (int method : {-1, 3, 100}) {
        FBA_model model = small_network();
        // Every species is flagged every way, so a method that was accepted would find something
        // to purge.
        for (auto& entry : model.species) {
            entry.second.blocked = {true, true, true};
        }
        model.set_species("", "N", make_species("N", ""));
        model.undo();
        // Unlike the cases in NothingSelectedRecordsNothing, the undone step for N is still there
        // afterwards.
        EXPECT_EQ(model.purge_flagged(method, true), 0);
        // Nothing at all happens: not even the redo tail is dropped.
        EXPECT_EQ(describe_history(model), "0 0 C[] S[N] R[]");
        EXPECT_EQ(describe_model(model), full_model);
    }
}

TEST(Removals, PurgeTakesTheReactionRemoveKeepsIt) {
    FBA_model model;
    model.species["S"] = make_species("S", "");
    model.species["P"] = make_species("P", "");
    model.reactions["R"] = make_reaction("r", {{"S", 1.0}}, {{"P", 1.0}});
    // Both names S on both sides, so remove_species must strip it from reactants and products
    // alike.
    model.reactions["Both"] = make_reaction("both", {{"S", 2.0}, {"P", 1.0}}, {{"S", 1.0}});
    FBA_model removed = model;

    // Purging S takes every reaction naming it, here R and Both, leaving P alone.
    model.purge_species({"S"}, true, false);
    EXPECT_EQ(describe_model(model), "C[] S[P] R[]");

    removed.remove_species({"S"}, true);
    EXPECT_EQ(describe_model(removed), "C[] S[P] R[Both,R]");
    EXPECT_TRUE(removed.reactions["R"].reactants.empty());
    EXPECT_EQ(removed.reactions["R"].products.size(), 1u);
    // Both sides lose the species.
    EXPECT_EQ(removed.reactions["Both"].reactants, (std::map<std::string, double>{{"P", 1.0}}));
    EXPECT_TRUE(removed.reactions["Both"].products.empty());
}

TEST(Removals, ReuseLastRecord) {
    FBA_model model = small_network();
    model.purge_species({"A_c"}, true, false);
    // Called with false, true, the purge of EX joins the last record instead of opening a step.
    // One record then holds A_c and all three reactions, and one undo restores the whole network.
    model.purge_reactions({"EX"}, false, true);
    EXPECT_EQ(describe_history(model), "0 1 C[] S[A_c] R[EX,R1,R2]");
    EXPECT_EQ(model.current_step, 0);
    model.undo();
    EXPECT_TRUE(same_model(snapshot(small_network()), model, true));

    // An empty history opens a step.
    FBA_model fresh = small_network();
    // With no record to join, the same call opens step 0 anyway.
    fresh.purge_reactions({"E"}, false, true);
    EXPECT_EQ(describe_history(fresh), "0 1 C[] S[] R[E]");
    EXPECT_EQ(fresh.current_step, 0);
}

TEST(Removals, ReuseOfARecordOfAnotherKindWarns) {
    FBA_model model = small_network();
    model.remove_species({"L"}, true); // last record: changed
    testing::internal::CaptureStdout();
    // The last record holds the reactions changed by removing L, which is empty since L is an
    // orphan. The warning goes to stdout, yet the purge of E still writes over that record.
    model.purge_reactions({"E"}, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nWarning! FBA_model::purge_reactions trying to write over save of different type!\n\n");
    EXPECT_EQ(describe_history(model), "0 1 C[] S[L] R[] | 0 1 C[] S[] R[E]");

    model.set_reaction("", "N", Reaction{}); // last record: added
    testing::internal::CaptureStdout();
    // After the added reaction the purge again warns. The history stays at step 1 and the last
    // record's kind reads 1.
    model.purge_species({"X_b"}, false, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n\nWarning! FBA_model::purge_species trying to write over save of different type!\n\n");
    EXPECT_EQ(model.history.back().kind, 1);
    EXPECT_EQ(model.current_step, 1);
}

TEST(Removals, LargestClusterTieKeepsTheFirstId) {
    FBA_model model;
    model.species["Sa"] = make_species("a", "");
    model.species["Sz"] = make_species("z", "");
    model.reactions["Rz"] = make_reaction("z", {{"Sz", 1.0}}, {});
    model.reactions["Ra"] = make_reaction("a", {}, {{"Sa", 1.0}});
    // Two clusters of two nodes each; the kept one is Sa with Ra, so the return is 2, the nodes
    // kept.
    EXPECT_EQ(model.keep_largest_cluster(true), 2);
    EXPECT_EQ(describe_model(model), "C[] S[Sa] R[Ra]");
    EXPECT_EQ(describe_history(model), "0 1 C[] S[] R[Rz] | 0 1 C[] S[Sz] R[]");
}

TEST(Removals, LargestClusterWithOnlySpeciesOrOnlyReactionsOutside) {
    FBA_model model;
    model.species["A"] = make_species("A", "");
    model.species["B"] = make_species("B", "");
    model.species["lone"] = make_species("lone", "");
    model.reactions["R"] = make_reaction("r", {{"A", 1.0}}, {{"B", 1.0}});
    // Only the species lone is outside, so the one record lists species and no reaction record is
    // written.
    EXPECT_EQ(model.keep_largest_cluster(true), 3);
    EXPECT_EQ(describe_history(model), "0 1 C[] S[lone] R[]");
    EXPECT_EQ(model.current_step, 0);

    // A reaction with no species is its own cluster. The second call opens step 1 with a reaction
    // record only.
    model.reactions["Z"] = make_reaction("z", {}, {});
    EXPECT_EQ(model.keep_largest_cluster(true), 3);
    EXPECT_EQ(describe_history(model), "0 1 C[] S[lone] R[] | 1 1 C[] S[] R[Z]");
    EXPECT_EQ(model.current_step, 1);

    FBA_model empty;
    EXPECT_EQ(empty.keep_largest_cluster(true), 0);
    EXPECT_TRUE(empty.history.empty());
}

// A reaction and a species with one id are one node; outside the largest cluster both go.
TEST(Removals, LargestClusterRemovesBothElementsOfASharedId) {
    FBA_model model;
    for (const char* id : {"A", "B", "C", "X", "Y"}) {
        model.species[id] = make_species(id, "");
    }
    model.reactions["R1"] = make_reaction("r1", {{"A", 1.0}}, {{"B", 1.0}});
    model.reactions["R2"] = make_reaction("r2", {{"B", 1.0}}, {{"C", 1.0}});
    model.reactions["X"] = make_reaction("x", {{"Y", 1.0}}, {});
    // X the reaction and X the species are one node linked to Y. That makes a cluster of two
    // against A, B, C, R1, R2, which are kept.
    EXPECT_EQ(model.keep_largest_cluster(true), 5);
    EXPECT_EQ(describe_model(model), "C[] S[A,B,C] R[R1,R2]");
    EXPECT_EQ(describe_history(model), "0 1 C[] S[] R[X] | 0 1 C[] S[X,Y] R[]");
    model.undo();
    EXPECT_EQ(describe_model(model), "C[] S[A,B,C,X,Y] R[R1,R2,X]");
}

} // namespace
