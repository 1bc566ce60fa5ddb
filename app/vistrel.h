#pragma once

#include "analysis/component_matrix.h"
#include "analysis/error_tracing.h"
#include "analysis/pass_counters.h"
#include "model/fba_model.h"
#include "view/compartment_outlines.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

class Vistrel {
  public:
    // Member defaults and an empty model; opens no window.
    Vistrel();
    ~Vistrel();
    Vistrel(const Vistrel&) = delete;
    Vistrel& operator=(const Vistrel&) = delete;

    FBA_model* model = nullptr; // never null after construction
    std::set<std::string> options;
    bool print_times = false;
    bool redraw = false;

    // Network data of the last rebuild (visible elements only).
    int reaction_count = 0;
    int species_count = 0;
    int node_count = 0;
    std::vector<std::string> node_ids;
    std::array<std::vector<double>, 2> positions; // [0] x, [1] y
    std::map<std::string, int> reaction_index;    // id -> element index
    std::map<std::string, int> species_index;     // id -> element index minus reaction_count
    std::vector<bool> reversible;
    std::vector<std::vector<int>> reaction_inputs;
    std::vector<std::vector<int>> reaction_outputs;
    std::vector<std::vector<int>> producers;
    std::vector<std::vector<int>> consumers;
    std::vector<std::vector<int>> reversible_touching;
    std::vector<std::array<int, 3>> edges; // {from, to, reversible}
    std::vector<std::vector<int>> predecessors;
    std::vector<std::vector<int>> successors;
    std::vector<std::vector<int>> neighbours;
    std::vector<bool> endpoint_species;
    std::vector<bool> disjoint_species;
    std::vector<bool> not_producible;
    std::vector<bool> not_consumable;
    std::vector<int> objective_reactions;
    std::vector<int> component;
    int component_count = 0;
    std::map<std::string, std::vector<Point>> outlines; // compartment id -> hull

    // Selection and view state that survives a rebuild by id.
    int searched = -1;
    int selected = -1;
    int hovered = -1;
    std::set<int> module;
    int neighbour_view = 0;
    int rebuilds_since_check = 0;
    int traced_reaction = -1;
    std::set<int> traced_sources;
    int traced_species = -1;

    // Consistency results, in check numbering: 0 FBA, 1 Bidirectional, 2 Dynamic.
    std::array<Blocked_sets, 3> blocked_sets;
    int reaction_status = 0; // 0 always on, 1 FBA, 2 Bi-directional, 3 Dynamic
    std::vector<bool> shown_blocked_reactions;
    std::vector<bool> shown_blocked_species;
    std::vector<bool> shown_blocked_elements;

    // Error tracing of the FBA pass.
    std::map<int, int> error_source_types;             // source id -> error type
    std::map<int, Node_sets> error_groups;             // source id -> its reactions and species
    std::map<int, Node_sets> error_modules;            // species node or cycle id -> blocked module
    std::map<int, Species_explanation> species_cycles; // species node -> explanation
    std::map<int, std::set<std::pair<int, int>>> reaction_errors; // reaction node -> {species, type}
    int last_cycle_id = 0;                                        // cycle ids count down from -1
    int last_source_id = 1;                                       // source ids count up from 2

    // Check numbering and data of the last check: reactions 0..check_reactions-1, then species.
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

    // Network index.
    void rebuild_network();
    void node_index_by_name(int& index) const;
    // Menu callback: shows the results of method `status` (0 none) and asks for a redraw.
    static void on_reaction_status(Vistrel* owner, int status, std::string* reply);
    void build_compartment_outlines();

    // Consistency check.
    void check_consistency(bool all_methods);
    std::vector<bool> blocked_species_from_reactions(const std::vector<bool>& reactions) const;
    std::vector<bool> blocked_reactions_from_species(const std::vector<bool>& species) const;
    void run_dynamic_method();
    // One RodovUreruz pass over a component with reactions and species: marks the blocked
    // reactions in blocked set 0 (or 1 when all_reversible) and adds to the counters.
    void trace_component(const Component_matrix& component, bool all_reversible, Pass_counters& counters);
    // Error path of the FBA pass: blocking cycles and error sources of one component; replaces
    // `dead` and gives cycle reactions their cycle's id as reason. Returns what ties them.
    Error_links trace_error_sources(const Component_matrix& component, Combination_set& fresh,
                                    std::map<int, Reasons>& dead, const Role_maps& roles);
    // Explains every blocked reaction of the component from its combination's reasons.
    void record_reaction_errors(const Component_matrix& component, const Combination_set& fresh,
                                const Error_links& links);
};
