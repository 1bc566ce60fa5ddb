#pragma once

#include "analysis/component_matrix.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FBA_model;

// Index of a method's results in Check_results::blocked_sets and in the records' `blocked` flags.
enum Check_method : int {
    method_fba = 0,
    method_bidirectional = 1,
    method_dynamic = 2,
};

// Why a blocked reaction is blocked; the values are stored and compared as plain ints.
enum Error_type : int {
    error_reversibility = 0,
    error_source = 1,
    error_stoichiometry = 2,
    error_cycle = 3,
};

// Blocked flags of one method over every record, hidden ones included, in map order.
struct Blocked_sets {
    std::vector<bool> reactions;
    std::vector<bool> species;
};

// Reaction nodes and species nodes of an error source or a blocked module.
using Node_sets = std::pair<std::set<int>, std::set<int>>;

// Why a species explains blocked reactions: per blocked reaction node either
// {species node, -1} or {cycle id, source id}, and the last error type recorded.
struct Species_explanation {
    std::map<int, std::pair<int, int>> reactions;
    int type = 0;
};

// What the last check numbered and found. Nodes: reactions 0..check_reactions-1 in map order,
// then the species, hidden records included; they equal the view's element indices only while
// nothing is hidden.
struct Check_results {
    int check_reactions = 0;
    int check_species = 0;
    std::vector<std::string> check_ids;
    std::map<std::string, int> check_reaction_position; // id -> node
    std::map<std::string, int> check_species_position;  // id -> node minus check_reactions
    std::vector<std::vector<int>> check_reactant_nodes;
    std::vector<std::vector<int>> check_product_nodes;
    std::vector<bool> check_reversible;
    std::vector<std::array<int, 3>> check_edges; // {from, to, reversible}
    std::vector<std::vector<int>> check_neighbours;
    std::vector<int> check_labels;
    std::vector<Component_matrix> check_components; // component k has label k + 1

    // Indexed by Check_method.
    std::array<Blocked_sets, 3> blocked_sets;
};

// Error tracing of the FBA pass, in check numbering.
struct Error_trace {
    std::map<int, int> error_source_types;             // source id -> Error_type
    std::map<int, Node_sets> error_groups;             // source id -> its reactions and species
    std::map<int, Node_sets> error_modules;            // species node or cycle id -> blocked module
    std::map<int, Species_explanation> species_cycles; // species node -> explanation
    std::map<int, std::set<std::pair<int, int>>> reaction_errors; // reaction node -> {species, type}
    int last_cycle_id = 0;                                        // cycle ids count down from -1
    int last_source_id = 1;                                       // source ids count up from 2
};

// Refills every method's flags from the records' `blocked` flags, hidden records included.
void read_blocked_sets(const FBA_model& model, std::array<Blocked_sets, 3>& blocked_sets);
