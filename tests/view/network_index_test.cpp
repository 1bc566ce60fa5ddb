#include "analysis/network_builder.h"
#include "network_fixture.h"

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
    Network_fixture v;
    small_network(v.model);
    v.model.reactions["R3"].objective_coefficient = std::nan("");
    v.model.species["C"].position = {3.0, -4.0};
    v.rebuild();
    EXPECT_EQ(v.network.reaction_count, 4);
    EXPECT_EQ(v.network.species_count, 4);
    EXPECT_EQ(v.network.node_count, 8);
    EXPECT_EQ(v.network.node_ids, (std::vector<std::string>{"R1", "R2", "R3", "R4", "A", "B", "C", "D"}));
    EXPECT_EQ(v.network.positions[0][6], 3.0);
    EXPECT_EQ(v.network.positions[1][6], -4.0);
    EXPECT_EQ(v.network.reaction_index.at("R3"), 2);
    EXPECT_EQ(v.network.species_index.at("C"), 2);
    EXPECT_EQ(v.network.reversible, bits("0100"));
    EXPECT_EQ(v.network.reaction_inputs, (Lists{{4}, {5}, {6}, {}}));
    EXPECT_EQ(v.network.reaction_outputs, (Lists{{5}, {6}, {5, 7}, {4}}));
    EXPECT_EQ(v.network.producers, (Lists{{3}, {0, 2}, {}, {2}}));
    EXPECT_EQ(v.network.consumers, (Lists{{0}, {}, {2}, {}}));
    EXPECT_EQ(v.network.reversible_touching, (Lists{{}, {1}, {1}, {}}));
    EXPECT_EQ(v.network.edges,
              (std::vector<std::array<int, 3>>{
                  {4, 0, 0}, {0, 5, 0}, {5, 1, 1}, {1, 6, 1}, {6, 2, 0}, {2, 5, 0}, {2, 7, 0}, {3, 4, 0}}));
    EXPECT_EQ(v.network.neighbours, (Lists{{4, 5}, {5, 6}, {6, 5, 7}, {4}, {0, 3}, {0, 1, 2}, {1, 2}, {2}}));
    EXPECT_EQ(v.network.predecessors, (Lists{{4}, {5, 6}, {6}, {}, {3}, {0, 1, 2}, {1}, {2}}));
    EXPECT_EQ(v.network.successors, (Lists{{5}, {5, 6}, {5, 7}, {4}, {0}, {1}, {1, 2}, {}}));
    EXPECT_EQ(v.network.endpoint_species, bits("0001"));
    EXPECT_EQ(v.network.disjoint_species, bits("0000"));
    EXPECT_EQ(v.network.objective_reactions, std::vector<int>{2});
    EXPECT_EQ(v.network.not_producible, bits("00000000"));
    // Sinks: none irreversible; R2 is reversible with inputs and outputs. Nothing is consumed.
    EXPECT_EQ(v.network.not_consumable, bits("11111111"));
    EXPECT_EQ(v.network.component, std::vector<int>(8, 1));
    EXPECT_EQ(v.network.component_count, 1);
}

TEST(NetworkIndex, EmptyModel) {
    Network_fixture v;
    v.model.compartments["c"] = Compartment();
    v.rebuild();
    EXPECT_EQ(v.network.node_count, 0);
    EXPECT_EQ(v.network.component_count, 0);
    EXPECT_TRUE(v.network.edges.empty());
    EXPECT_TRUE(v.network.outlines.empty());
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
        Network_fixture v;
        c.build(v.model);
        v.rebuild();
        EXPECT_EQ(v.network.not_producible, bits(c.not_producible));
        EXPECT_EQ(v.network.not_consumable, bits(c.not_consumable));
        EXPECT_EQ(v.network.endpoint_species, bits(c.endpoints));
    }
}

TEST(NetworkIndex, HiddenRecordsAndComponents) {
    Network_fixture v;
    add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(v.model, "R2", {{"H", 1.0}}, {{"C", 1.0}});
    add_reaction(v.model, "R3", {{"B", 1.0}}, {{"B", 1.0}}, true);
    add_species(v.model, "L");
    v.model.species["H"].hidden = true;
    v.rebuild();
    // Elements: R1 0, R2 1, R3 2, A 3, B 4, C 5, L 6.
    EXPECT_EQ(v.network.node_count, 7);
    EXPECT_TRUE(v.network.reaction_inputs[1].empty()); // its only reactant is hidden: R2 is a source
    EXPECT_EQ(v.network.not_producible, bits("1011101"));
    EXPECT_EQ(v.network.reversible_touching[1], (std::vector<int>{2, 2}));
    EXPECT_EQ(v.network.endpoint_species, bits("1010")); // B touches one reversible reaction twice
    EXPECT_EQ(v.network.disjoint_species, bits("0001"));
    EXPECT_EQ(v.network.component, (std::vector<int>{1, 2, 1, 1, 1, 2, 3}));
    EXPECT_EQ(v.network.component_count, 3);
}

TEST(NetworkIndex, SelectionCarriedOverById) {
    Network_fixture v;
    small_network(v.model);
    v.rebuild();
    v.selection.selected = 6;                       // C
    v.selection.searched = 2;                       // R3
    v.selection.module = {1, 5, 6, 7};              // R2 B C D
    add_reaction(v.model, "P0", {}, {{"AA", 1.0}}); // shifts every index
    v.model.species["D"].hidden = true;
    v.rebuild();
    // Elements now: P0 0, R1 1, R2 2, R3 3, R4 4, A 5, AA 6, B 7, C 8.
    EXPECT_EQ(v.selection.selected, 8);
    EXPECT_EQ(v.selection.searched, 3);
    EXPECT_EQ(v.selection.module, (std::set<int>{2, 7, 8}));

    v.model.reactions["R3"].hidden = true;
    v.selection.selected = -1;
    v.selection.module = {0};
    v.rebuild();
    EXPECT_EQ(v.selection.searched, -1);
    EXPECT_EQ(v.selection.module, std::set<int>{0}); // not carried over without a selection

    v.selection.neighbour_view = 4;
    v.selection.selected = 1;
    v.selection.traced_reaction = 3;
    v.selection.traced_sources = {2};
    v.rebuild();
    EXPECT_EQ(v.selection.selected, -1);
    EXPECT_EQ(v.selection.traced_reaction, -1);
    EXPECT_TRUE(v.selection.traced_sources.empty());
}

TEST(NetworkIndex, OutlineSelectionFollowsItsCompartment) {
    Network_fixture v;
    add_reaction(v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    v.model.compartments["c"] = Compartment();
    v.model.compartments["m"] = Compartment();
    v.model.species["B"].compartment = "m";
    v.rebuild();
    ASSERT_EQ(v.network.outlines.size(), 2u);
    v.selection.selected = -3;          // "m"
    v.selection.module = {0, 1, 2};     // R A B
    v.model.species["A"].hidden = true; // "c" loses its outline
    v.rebuild();
    ASSERT_EQ(v.network.outlines.size(), 1u);
    EXPECT_EQ(v.selection.selected, -2);
    // A selection was there, so the module follows by id too: R 0, B 1 now.
    EXPECT_EQ(v.selection.module, (std::set<int>{0, 1}));
    v.model.species["B"].hidden = true;
    v.rebuild();
    EXPECT_EQ(v.selection.selected, -1);
}

// A rebuild told of a rename carries what pointed at the old id over to the new one, and only that.
TEST(NetworkIndex, SelectionFollowsARename) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* selected; // id, or "#m" for the outline of compartment m
        const char* searched;
        const char* expected_selected; // id after the rebuild; "" for none
        const char* expected_searched;
    };
    const Case cases[] = {
        {"reaction", "R", "R9", "R", "A", "R9", "A"},
        {"species", "A", "Z", "A", "A", "Z", "Z"},
        {"other element selected", "A", "Z", "B", "R", "B", "R"},
        {"compartment by its outline", "c", "z", "#c", "#m", "#z", "#m"},
        {"another compartment", "c", "z", "#m", "B", "#m", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network_fixture v;
        add_reaction(v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
        v.model.compartments["c"] = Compartment();
        v.model.compartments["m"] = Compartment();
        v.model.species["A"].compartment = "c";
        v.model.species["B"].compartment = "m";
        v.rebuild();
        const auto element = [&v](const std::string& id) {
            if (id.empty()) {
                return -1;
            }
            if (id[0] == '#') {
                const auto& outlines = v.network.outlines;
                const auto found = outlines.find(id.substr(1));
                return found == outlines.end()
                           ? -99
                           : -2 - static_cast<int>(std::distance(outlines.begin(), found));
            }
            return visible_index(number_visible_records(v.model), id);
        };
        v.selection.selected = element(c.selected);
        v.selection.searched = element(c.searched);
        v.selection.module = {element("R"), element("A")};
        const std::string from = c.from;
        const int renamed = element(from == "c" ? "#c" : from);
        // The model renamed as an edit's save renames; the network still numbers the old ids.
        if (from == "c") {
            v.model.compartments["z"] = v.model.compartments.at("c");
            v.model.compartments.erase("c");
            v.model.species["A"].compartment = "z";
        } else if (from == "R") {
            v.model.reactions[c.to] = v.model.reactions.at("R");
            v.model.reactions.erase("R");
        } else {
            v.model.species[c.to] = v.model.species.at(from);
            v.model.species.erase(from);
            v.model.reactions.at("R").reactants = {{c.to, 1.0}};
        }
        rebuild_network(v.model, v.network, v.selection, {renamed, c.to});
        EXPECT_EQ(v.selection.selected, element(c.expected_selected));
        EXPECT_EQ(v.selection.searched, element(c.expected_searched));
        const std::string renamed_reaction = from == "R" ? c.to : "R";
        const std::string renamed_species = from == "A" ? c.to : "A";
        EXPECT_EQ(v.selection.module, (std::set<int>{element(renamed_reaction), element(renamed_species)}));
    }
}

TEST(NetworkIndex, RebuildCountsSinceCheck) {
    Network_fixture v;
    small_network(v.model);
    v.rebuild();
    v.rebuild();
    EXPECT_EQ(v.selection.rebuilds_since_check, 2);
}
