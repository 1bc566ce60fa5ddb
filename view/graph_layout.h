#pragma once

#include "model/fba_model.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// What the layout reads of the network index: counts, component labels (1..component_count, one
// per element), species id -> element index minus reaction_count, and edges {from, to, reversible}.
struct Layout_input {
    int reaction_count;
    int species_count;
    const std::vector<int>& component;
    int component_count;
    const std::map<std::string, int>& species_index;
    const std::vector<std::array<int, 3>>& edges;
};

// The undirected graph handed to the engine: the element nodes "0".."N-1", then two centre nodes per
// compartment that holds species of cross-compartment reactions in the largest component (not for
// extracellular compartments); the network's edges "0".."E-1", then the centre edges.
struct Layout_graph {
    std::vector<std::string> node_names;
    std::vector<std::string> edge_names;
    std::vector<std::array<int, 2>> edge_ends; // node numbers into node_names
};

Layout_graph build_layout_graph(const FBA_model& model, const Layout_input& input);

// Label of the component with the most elements, the lowest label on ties; 0 when there is none.
int largest_component(const std::vector<int>& component, int component_count);

struct Layout_result {
    std::array<std::vector<double>, 2> positions; // [0] x, [1] y, one per element
    int missing_positions = 0; // element nodes the engine gave no "pos": they kept their old place
};

// Lays the network out with Graphviz's sfdp (one Graphviz context for the life of the program) and writes the
// position of element k into the k-th visible reaction, or the (k-R)-th visible species, of the model.
// The outlines and the view fit are the caller's. `engine` is there for tests of a failed layout.
Layout_result layout_graph(FBA_model& model, const Layout_input& input, const char* engine = "sfdp");

// The decimal numbers before and after the first "," of a Graphviz "pos" text (0 where there is no
// number); a text without "," gives its whole value to both.
std::array<double, 2> read_position(const char* text);
