#include "app/vistrel.h"
#include "analysis/network_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Lists = std::vector<std::vector<int>>;

std::vector<bool> bits(const std::string& text) {
    std::vector<bool> out;
    for (char c : text) {
        out.push_back(c == '1');
    }
    return out;
}

// R1: A -> B, R2: B <-> C (reversible), R3: C -> D + 2 B, R4: -> A.
// Elements: R1 0, R2 1, R3 2, R4 3, A 4, B 5, C 6, D 7.
void small_network(FBA_model& m) {
    add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}}, true);
    add_reaction(m, "R3", {{"C", 1.0}}, {{"D", 1.0}, {"B", 2.0}});
    add_reaction(m, "R4", {}, {{"A", 1.0}});
}

} // namespace

TEST(NetworkIndex, ExactListsOfASmallNetwork) {
    Vistrel v;
    small_network(*v.model);
    v.model->reactions["R3"].objective_coefficient = std::nan("");
    v.model->species["C"].position = {3.0, -4.0};
    v.rebuild_network();
    EXPECT_EQ(v.reaction_count, 4);
    EXPECT_EQ(v.species_count, 4);
    EXPECT_EQ(v.node_count, 8);
    EXPECT_EQ(v.node_ids, (std::vector<std::string>{"R1", "R2", "R3", "R4", "A", "B", "C", "D"}));
    EXPECT_EQ(v.positions[0][6], 3.0);
    EXPECT_EQ(v.positions[1][6], -4.0);
    EXPECT_EQ(v.reaction_index.at("R3"), 2);
    EXPECT_EQ(v.species_index.at("C"), 2);
    EXPECT_EQ(v.reversible, bits("0100"));
    EXPECT_EQ(v.reaction_inputs, (Lists{{4}, {5}, {6}, {}}));
    EXPECT_EQ(v.reaction_outputs, (Lists{{5}, {6}, {5, 7}, {4}}));
    EXPECT_EQ(v.producers, (Lists{{3}, {0, 2}, {}, {2}}));
    EXPECT_EQ(v.consumers, (Lists{{0}, {}, {2}, {}}));
    EXPECT_EQ(v.reversible_touching, (Lists{{}, {1}, {1}, {}}));
    EXPECT_EQ(v.edges,
              (std::vector<std::array<int, 3>>{
                  {4, 0, 0}, {0, 5, 0}, {5, 1, 1}, {1, 6, 1}, {6, 2, 0}, {2, 5, 0}, {2, 7, 0}, {3, 4, 0}}));
    EXPECT_EQ(v.neighbours, (Lists{{4, 5}, {5, 6}, {6, 5, 7}, {4}, {0, 3}, {0, 1, 2}, {1, 2}, {2}}));
    EXPECT_EQ(v.predecessors, (Lists{{4}, {5, 6}, {6}, {}, {3}, {0, 1, 2}, {1}, {2}}));
    EXPECT_EQ(v.successors, (Lists{{5}, {5, 6}, {5, 7}, {4}, {0}, {1}, {1, 2}, {}}));
    EXPECT_EQ(v.endpoint_species, bits("0001"));
    EXPECT_EQ(v.disjoint_species, bits("0000"));
    EXPECT_EQ(v.objective_reactions, std::vector<int>{2});
    EXPECT_EQ(v.not_producible, bits("00000000"));
    // Sinks: none irreversible; R2 is reversible with inputs and outputs. Nothing is consumed.
    EXPECT_EQ(v.not_consumable, bits("11111111"));
    EXPECT_EQ(v.component, std::vector<int>(8, 1));
    EXPECT_EQ(v.component_count, 1);
}

TEST(NetworkIndex, EmptyModel) {
    Vistrel v;
    v.model->compartments["c"] = Compartment();
    v.rebuild_network();
    EXPECT_EQ(v.node_count, 0);
    EXPECT_EQ(v.component_count, 0);
    EXPECT_TRUE(v.edges.empty());
    EXPECT_TRUE(v.outlines.empty());
}

TEST(NetworkIndex, PropagationOnChainAndCycle) {
    struct Case {
        const char* name;
        void (*build)(FBA_model&);
        const char* not_producible;
        const char* not_consumable;
        const char* endpoints;
    };
    const Case cases[] = {
        // IN: -> A, R: A -> B, OUT: B -> . Elements IN OUT R A B.
        {"open chain",
         [](FBA_model& m) {
             add_reaction(m, "IN", {}, {{"A", 1.0}});
             add_reaction(m, "R", {{"A", 1.0}}, {{"B", 1.0}});
             add_reaction(m, "OUT", {{"B", 1.0}}, {});
         },
         "00000", "00000", "00"},
        // Without OUT the chain is a dead end: B is an endpoint, nothing is consumable.
        {"chain without sink",
         [](FBA_model& m) {
             add_reaction(m, "IN", {}, {{"A", 1.0}});
             add_reaction(m, "R", {{"A", 1.0}}, {{"B", 1.0}});
         },
         "0000", "1111", "01"},
        // A closed cycle A -> B -> A is never reached from either end.
        {"closed cycle",
         [](FBA_model& m) {
             add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
             add_reaction(m, "R2", {{"B", 1.0}}, {{"A", 1.0}});
         },
         "1111", "1111", "00"},
        // A reversible exchange A <-> is both source and sink; its cycle partner is reached.
        {"cycle with reversible exchange",
         [](FBA_model& m) {
             add_reaction(m, "EX", {{"A", 1.0}}, {}, true);
             add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
             add_reaction(m, "R2", {{"B", 1.0}}, {{"A", 1.0}});
         },
         "00000", "00000", "00"},
        // An empty reaction is reached in the first pass of both propagations.
        {"empty reaction and lone species",
         [](FBA_model& m) {
             m.reactions["E"] = Reaction();
             add_species(m, "L");
         },
         "01", "01", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vistrel v;
        c.build(*v.model);
        v.rebuild_network();
        EXPECT_EQ(v.not_producible, bits(c.not_producible));
        EXPECT_EQ(v.not_consumable, bits(c.not_consumable));
        EXPECT_EQ(v.endpoint_species, bits(c.endpoints));
    }
}

TEST(NetworkIndex, HiddenRecordsAndComponents) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(*v.model, "R2", {{"H", 1.0}}, {{"C", 1.0}});
    add_reaction(*v.model, "R3", {{"B", 1.0}}, {{"B", 1.0}}, true);
    add_species(*v.model, "L");
    v.model->species["H"].hidden = true;
    v.model->species["H"].blocked = {false, true, false};
    v.rebuild_network();
    // Elements: R1 0, R2 1, R3 2, A 3, B 4, C 5, L 6.
    EXPECT_EQ(v.node_count, 7);
    EXPECT_TRUE(v.reaction_inputs[1].empty()); // its only reactant is hidden: R2 is a source
    EXPECT_EQ(v.not_producible, bits("1011101"));
    EXPECT_EQ(v.reversible_touching[1], (std::vector<int>{2, 2}));
    EXPECT_EQ(v.endpoint_species, bits("1010")); // B touches one reversible reaction twice
    EXPECT_EQ(v.disjoint_species, bits("0001"));
    EXPECT_EQ(v.component, (std::vector<int>{1, 2, 1, 1, 1, 2, 3}));
    EXPECT_EQ(v.component_count, 3);
    // Blocked sets cover hidden records too, in map order: A B C H L.
    EXPECT_EQ(v.blocked_sets[1].species, bits("00010"));
}

TEST(NetworkIndex, ReactionStatusChoosesShownFlags) {
    Vistrel v;
    small_network(*v.model);
    v.model->species["D"].hidden = true;
    // Per method, blocked: FBA R1 and A; Bidirectional R2 and D (hidden); Dynamic R4 and C.
    v.model->reactions["R1"].blocked[0] = true;
    v.model->species["A"].blocked[0] = true;
    v.model->reactions["R2"].blocked[1] = true;
    v.model->species["D"].blocked[1] = true;
    v.model->reactions["R4"].blocked[2] = true;
    v.model->species["C"].blocked[2] = true;
    v.rebuild_network();
    EXPECT_EQ(v.shown_blocked_elements, bits("0000000")); // status 0 at construction

    struct Case {
        int id;
        int status_after;
        const char* elements;
    };
    const Case cases[] = {{1, 1, "1000100"}, {2, 2, "0100000"}, {3, 3, "0001001"},
                          {4, 3, "0001001"}, {0, 0, "0000000"}, {4, 0, "0000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        v.redraw = false;
        std::string reply;
        Vistrel::on_reaction_status(&v, c.id, &reply);
        EXPECT_EQ(v.reaction_status, c.status_after);
        EXPECT_EQ(v.shown_blocked_elements, bits(c.elements));
        EXPECT_EQ(v.shown_blocked_reactions.size(), 4u);
        EXPECT_EQ(v.shown_blocked_species.size(), 3u);
        EXPECT_TRUE(v.redraw);
    }
    // A rebuild shows the chosen method again for the new numbering.
    Vistrel::on_reaction_status(&v, 1, nullptr);
    v.model->reactions["R1"].hidden = true;
    v.rebuild_network();
    EXPECT_EQ(v.shown_blocked_elements, bits("000100"));
}

TEST(NetworkIndex, SelectionCarriedOverById) {
    Vistrel v;
    small_network(*v.model);
    v.rebuild_network();
    v.selected = 6;                                  // C
    v.searched = 2;                                  // R3
    v.module = {1, 5, 6, 7};                         // R2 B C D
    add_reaction(*v.model, "P0", {}, {{"AA", 1.0}}); // shifts every index
    v.model->species["D"].hidden = true;
    v.rebuild_network();
    // Elements now: P0 0, R1 1, R2 2, R3 3, R4 4, A 5, AA 6, B 7, C 8.
    EXPECT_EQ(v.selected, 8);
    EXPECT_EQ(v.searched, 3);
    EXPECT_EQ(v.module, (std::set<int>{2, 7, 8}));

    v.model->reactions["R3"].hidden = true;
    v.selected = -1;
    v.module = {0};
    v.rebuild_network();
    EXPECT_EQ(v.searched, -1);
    EXPECT_EQ(v.module, std::set<int>{0}); // not carried over without a selection

    v.neighbour_view = 4;
    v.selected = 1;
    v.traced_reaction = 3;
    v.traced_sources = {2};
    v.rebuild_network();
    EXPECT_EQ(v.selected, -1);
    EXPECT_EQ(v.traced_reaction, -1);
    EXPECT_TRUE(v.traced_sources.empty());
}

TEST(NetworkIndex, OutlineSelectionFollowsItsCompartment) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    v.model->compartments["c"] = Compartment();
    v.model->compartments["m"] = Compartment();
    v.model->species["B"].compartment = "m";
    v.rebuild_network();
    ASSERT_EQ(v.outlines.size(), 2u);
    v.selected = -3;                     // "m"
    v.module = {0, 1, 2};                // R A B
    v.model->species["A"].hidden = true; // "c" loses its outline
    v.rebuild_network();
    ASSERT_EQ(v.outlines.size(), 1u);
    EXPECT_EQ(v.selected, -2);
    // A selection was there, so the module follows by id too: R 0, B 1 now.
    EXPECT_EQ(v.module, (std::set<int>{0, 1}));
    v.model->species["B"].hidden = true;
    v.rebuild_network();
    EXPECT_EQ(v.selected, -1);
}

TEST(NetworkIndex, RebuildCountsSinceCheck) {
    Vistrel v;
    small_network(*v.model);
    v.rebuild_network();
    v.rebuild_network();
    EXPECT_EQ(v.rebuilds_since_check, 2);
}
