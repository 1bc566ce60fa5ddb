/*
 * Tests the layout graph handed to the layout engine: element nodes named by number, reactions
 * first and then species, followed by two centre nodes per compartment and extra edges tying
 * species to those centres. Small models built with add_species and add_reaction pin down which
 * compartments get centres, which species are tied and how ties in component size are broken, and
 * read_position parsing is checked case by case. The ExampleLayout fixture loads the bundled
 * example network and runs full layouts, checking that positions are finite, written back to the
 * records in element order, skipped for hidden records and left alone when the engine fails.
 */
#include "view/graph_layout.h"

#include "layout_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Sets only the name and compartment; every other field keeps its default.
void add_species(FBA_model& model, const std::string& id, const std::string& compartment) {
    Species species;
    species.name = id;
    species.compartment = compartment;
    model.species[id] = species;
}

// Every participant gets coefficient 1; an id listed twice on one side collapses into one map
// entry.
void add_reaction(FBA_model& model, const std::string& id, const std::vector<std::string>& reactants,
                  const std::vector<std::string>& products) {
    Reaction reaction;
    reaction.name = id;
    for (const std::string& s : reactants) {
        reaction.reactants[s] = 1.0;
    }
    for (const std::string& s : products) {
        reaction.products[s] = 1.0;
    }
    model.reactions[id] = reaction;
}

Names numbered(int count) {
    Names names;
    for (int i = 0; i < count; ++i) {
        names.push_back(std::to_string(i));
    }
    return names;
}

// The names past the element nodes and the network's edges.
Names tail(const Names& names, std::size_t from) {
    // An index past the end gives an empty list rather than an invalid range.
    return from < names.size() ? Names(names.begin() + from, names.end()) : Names();
}

// The elements and edges are numbered first, since build_layout_graph reads them through
// numbers.input().
Layout_graph plan_of(const FBA_model& model) {
    const Network_numbers numbers = network_numbers(model);
    return build_layout_graph(model, numbers.input());
}

} // namespace

TEST(LayoutGraph, CentreNodesAndEdgesOfACompartment) {
    // Species positions: A_c 0, B_c 1, C_c 2, D_m 3, E_c 4, F_c 5, G_c 6, H_m 7; one reaction (element 0).
    FBA_model model;
    model.compartments["c"].name = "cytosol";
    model.compartments["m"].name = "mitochondrion";
    for (const char* id : {"A_c", "B_c", "C_c", "E_c", "F_c", "G_c"}) {
        add_species(model, id, "c");
    }
    add_species(model, "D_m", "m");
    add_species(model, "H_m", "m");
    add_reaction(model, "R1", {"A_c", "B_c"}, {"D_m", "H_m"});
    // R1 crosses from c to m, so A_c and B_c are tied to both c centres and D_m and H_m to both m
    // centres, while E_c, F_c and G_c take part in no reaction and stay untied.
    const Layout_graph plan = plan_of(model);
    Names nodes = numbered(9);
    for (const char* centre : {"c-0-center", "c-1-center", "m-0-center", "m-1-center"}) {
        nodes.push_back(centre);
    }
    EXPECT_EQ(plan.node_names, nodes);
    // Centre edges follow the four reaction edges and are named by compartment, centre index and
    // species position.
    EXPECT_EQ(tail(plan.edge_names, 4),
              (Names{"c-0-0", "c-0-1", "c-1-0", "c-1-1", "m-0-3", "m-0-7", "m-1-3", "m-1-7"}));
    // Centre c-0 is node 9; the species of position j is node 1 + j.
    EXPECT_EQ(plan.edge_ends[4], (std::array<int, 2>{9, 1}));
    // The last edge joins m-1-center, node 12, to H_m at species position 7, which is node 8.
    EXPECT_EQ(plan.edge_ends.back(), (std::array<int, 2>{12, 8}));
}

TEST(LayoutGraph, WhichCompartmentsGetCentres) {
    const struct {
        const char* id;
        const char* name;
        bool centre;
    } cases[] = {
        {"m", "mitochondrion", true},       {"e", "anything", false},
        {"E", "anything", false},           {"x", "Extracellular space", false},
        {"p", "extracellular pool", false}, {"my_extracell", "", false},
        {"Extracell1", "", false},          {"EXTRACELL", "EXTRACELLULAR", true},
    };
    // Each case has one reaction crossing from a into the tested compartment; in these cases e, E
    // and the lower-case spellings of extracell in id or name get no centres, while the
    // all-capitals id and name do.
    for (const auto& c : cases) {
        FBA_model model;
        model.compartments["a"].name = "inside";
        model.compartments[c.id].name = c.name;
        add_species(model, "s1", "a");
        add_species(model, "s2", c.id);
        add_reaction(model, "R", {"s1"}, {"s2"});
        const Layout_graph plan = plan_of(model);
        Names expected{"0", "1", "2"};
        std::string first = "a";
        std::string second = c.id;
        // std::map keeps compartments in id order, so the expected centres list the smaller id
        // first.
        if (second < first) {
            std::swap(first, second);
        }
        for (const std::string& id : {first, second}) {
            if (id == "a" || c.centre) {
                expected.push_back(id + "-0-center");
                expected.push_back(id + "-1-center");
            }
        }
        EXPECT_EQ(plan.node_names, expected) << c.id << " / " << c.name;
    }
}

TEST(LayoutGraph, OnlyCrossingReactionsOfTheLargestComponentTie) {
    FBA_model model;
    model.compartments["c"].name = "cytosol";
    model.compartments["p"].name = "periplasm";
    // R1 stays inside c; R2 crosses but lies in a smaller component; R3 crosses in the largest.
    add_species(model, "a", "c");
    add_species(model, "b", "c");
    add_species(model, "c1", "c");
    add_species(model, "d", "p");
    add_species(model, "e", "c");
    add_species(model, "f", "p");
    add_species(model, "g", "c");
    add_reaction(model, "R1", {"a"}, {"b"});
    add_reaction(model, "R2", {"c1"}, {"d"});
    add_reaction(model, "R3", {"e", "g"}, {"f"});
    const Layout_graph plan = plan_of(model);
    // Species positions: a 0, b 1, c1 2, d 3, e 4, f 5, g 6.
    EXPECT_EQ(tail(plan.node_names, 10), (Names{"c-0-center", "c-1-center", "p-0-center", "p-1-center"}));
    // R3's e and g are tied to c and f to p; R2 also crosses, but its component of three nodes is
    // smaller than R3's four, and R1 does not cross at all.
    EXPECT_EQ(tail(plan.edge_names, 7), (Names{"c-0-4", "c-0-6", "c-1-4", "c-1-6", "p-0-5", "p-1-5"}));
}

TEST(LayoutGraph, EqualComponentsTieToTheLowerLabel) {
    // Equal counts go to the lower label, and an empty label list gives 0.
    EXPECT_EQ(largest_component({1, 1, 2, 2, 3}, 3), 1);
    EXPECT_EQ(largest_component({1, 2, 2, 3, 3, 3}, 3), 3);
    EXPECT_EQ(largest_component({2, 1, 2, 1}, 2), 1);
    EXPECT_EQ(largest_component({}, 0), 0);

    FBA_model model;
    model.compartments["c"].name = "cytosol";
    model.compartments["p"].name = "periplasm";
    add_species(model, "a", "c");
    add_species(model, "b", "p");
    add_species(model, "x", "c");
    add_species(model, "y", "p");
    add_reaction(model, "R1", {"x"}, {"y"}); // label 1: the flood starts at reaction 0
    add_reaction(model, "R2", {"a"}, {"b"});
    const Layout_graph plan = plan_of(model);
    // Both components have three nodes; the tie goes to label 1, which holds R1, so x at species
    // position 2 and y at 3 are tied rather than a and b.
    EXPECT_EQ(tail(plan.edge_names, 4), (Names{"c-0-2", "c-1-2", "p-0-3", "p-1-3"}));
}

TEST(LayoutGraph, ParticipantsWithoutACompartmentArePassedOver) {
    FBA_model model;
    model.compartments["c"].name = "cytosol";
    add_species(model, "a", "c");
    add_species(model, "b", "nowhere"); // names no compartment, yet makes the reaction cross
    add_species(model, "z", "");
    add_reaction(model, "R1", {"a", "z"}, {"b"});
    const Layout_graph plan = plan_of(model);
    // Only a, which lies in a known compartment, is tied; b still makes R1 cross, but neither b
    // nor z gets a centre or an edge.
    EXPECT_EQ(tail(plan.node_names, 4), (Names{"c-0-center", "c-1-center"}));
    EXPECT_EQ(tail(plan.edge_names, 3), (Names{"c-0-0", "c-1-0"}));
}

TEST(LayoutGraph, AllExtracellularGivesJustTheNetwork) {
    FBA_model model;
    model.compartments["e"].name = "outside";
    model.compartments["x"].name = "Extracellular space";
    add_species(model, "a", "e");
    add_species(model, "b", "x");
    add_reaction(model, "R1", {"a"}, {"b"});
    add_reaction(model, "R2", {"b"}, {"a"});
    const Layout_graph plan = plan_of(model);
    // With no centres the graph is just the two reactions, two species and four network edges.
    EXPECT_EQ(plan.node_names, numbered(4));
    EXPECT_EQ(plan.edge_names, numbered(4));
}

TEST(LayoutGraph, ReadPosition) {
    const struct {
        const char* text;
        double x;
        double y;
    } cases[] = {
        {"12.5,-3", 12.5, -3.0}, {"7", 7.0, 7.0},  {"abc,4", 0.0, 4.0},
        {"1,2!", 1.0, 2.0},      {"", 0.0, 0.0},   {"1e3,2.5e-1", 1000.0, 0.25},
        {" 3 , 4", 3.0, 4.0},    {"5,", 5.0, 0.0},
    };
    // Missing or unreadable numbers read as 0, a single number fills both coordinates, spaces
    // around numbers are accepted and text after a number is ignored.
    for (const auto& c : cases) {
        EXPECT_EQ(read_position(c.text), (std::array<double, 2>{c.x, c.y})) << c.text;
    }
}

class ExampleLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loader's printed output is captured and discarded; the fixture requires a return of
        // 0 and then numbers the elements.
        testing::internal::CaptureStdout();
        const int loaded = model.load(std::string(QM_SOURCE_DIR) + "/examples/example_network.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 0);
        numbers = network_numbers(model);
    }
    FBA_model model;
    Network_numbers numbers;
};

TEST_F(ExampleLayout, GraphNames) {
    // 30 element nodes, 14 reactions and 16 species, then centres only for c and m.
    const Layout_graph plan = build_layout_graph(model, numbers.input());
    ASSERT_EQ(numbers.reaction_count, 14);
    ASSERT_EQ(numbers.species_count, 16);
    ASSERT_EQ(numbers.edges.size(), 34u);
    Names nodes = numbered(30);
    for (const char* centre : {"c-0-center", "c-1-center", "m-0-center", "m-1-center"}) {
        nodes.push_back(centre);
    }
    EXPECT_EQ(plan.node_names, nodes);
    // Tied: co2_c 4, glc_c 9, pyr_c 12 to c; co2_m 6, pyr_m 13 to m; co2_e and glc_e to e, which has no
    // centre.
    Names edges = numbered(34);
    for (const char* edge :
         {"c-0-4", "c-0-9", "c-0-12", "c-1-4", "c-1-9", "c-1-12", "m-0-6", "m-0-13", "m-1-6", "m-1-13"}) {
        edges.push_back(edge);
    }
    EXPECT_EQ(plan.edge_names, edges);
}

TEST_F(ExampleLayout, PositionsAreFiniteAndWrittenToTheRecords) {
    // layout_graph returns x in positions[0] and y in positions[1], indexed by element, and also
    // writes each pair back into its record.
    const Layout_result result = layout_graph(model, numbers.input());
    EXPECT_EQ(result.missing_positions, 0);
    ASSERT_EQ(result.positions[0].size(), 30u);
    ASSERT_EQ(result.positions[1].size(), 30u);
    std::set<std::pair<double, double>> distinct;
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(std::isfinite(result.positions[0][i]) && std::isfinite(result.positions[1][i])) << i;
        distinct.emplace(result.positions[0][i], result.positions[1][i]);
    }
    EXPECT_GT(distinct.size(), 25u) << "the engine spread the nodes out";
    // Elements run over reactions then species in map order, so one counter k walks both maps.
    int k = 0;
    for (const auto& entry : model.reactions) {
        EXPECT_EQ(entry.second.position,
                  (std::array<double, 2>{result.positions[0][k], result.positions[1][k]}))
            << entry.first;
        ++k;
    }
    for (const auto& entry : model.species) {
        EXPECT_EQ(entry.second.position,
                  (std::array<double, 2>{result.positions[0][k], result.positions[1][k]}))
            << entry.first;
        ++k;
    }
}

TEST_F(ExampleLayout, HiddenRecordsAreSkippedAndKeepTheirPlace) {
    model.reactions["R_ATPM"].hidden = true;
    model.reactions["R_ATPM"].position = {-1.0, -2.0};
    model.species["M_accoa_m"].hidden = true;
    model.species["M_accoa_m"].position = {-3.0, -4.0};
    // Hidden records are left out of the numbering, so the model is renumbered before the layout
    // and two fewer nodes remain.
    numbers = network_numbers(model);
    const Layout_result result = layout_graph(model, numbers.input());
    ASSERT_EQ(result.positions[0].size(), 28u);
    EXPECT_EQ(model.reactions["R_ATPM"].position, (std::array<double, 2>{-1.0, -2.0}));
    EXPECT_EQ(model.species["M_accoa_m"].position, (std::array<double, 2>{-3.0, -4.0}));
    // R_BIOMASS is now element 0 and M_adp_c element 13.
    EXPECT_EQ(model.reactions["R_BIOMASS"].position,
              (std::array<double, 2>{result.positions[0][0], result.positions[1][0]}));
    EXPECT_EQ(model.species["M_adp_c"].position,
              (std::array<double, 2>{result.positions[0][13], result.positions[1][13]}));
}

TEST_F(ExampleLayout, FailedLayoutKeepsTheOldPositions) {
    // Each record gets a distinct position (k, 2k) in element order, so kept positions can be
    // recognised afterwards.
    int k = 0;
    for (auto& entry : model.reactions) {
        entry.second.position = {1.0 * k, 2.0 * k};
        ++k;
    }
    for (auto& entry : model.species) {
        entry.second.position = {1.0 * k, 2.0 * k};
        ++k;
    }
    testing::internal::CaptureStderr();
    // The unknown engine name makes the layout fail; its error output is captured and dropped.
    const Layout_result result = layout_graph(model, numbers.input(), "no such engine");
    testing::internal::GetCapturedStderr();
    // All 30 positions are reported missing and the old ones come back unchanged; M_w_c, the last
    // element, keeps (29, 58).
    EXPECT_EQ(result.missing_positions, 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(result.positions[0][i], 1.0 * i);
        EXPECT_EQ(result.positions[1][i], 2.0 * i);
    }
    EXPECT_EQ(model.species["M_w_c"].position, (std::array<double, 2>{29.0, 58.0}));
}

// Run under the sanitizers: a context per layout made Graphviz read freed memory on the second.
TEST_F(ExampleLayout, RepeatedLayoutsShareOneContext) {
    // Three layouts in a row must each place all 30 nodes.
    for (int run = 0; run < 3; ++run) {
        const Layout_result result = layout_graph(model, numbers.input());
        EXPECT_EQ(result.missing_positions, 0) << run;
        EXPECT_EQ(result.positions[0].size(), 30u) << run;
    }
}
