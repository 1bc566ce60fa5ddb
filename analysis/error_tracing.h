#pragma once

#include "analysis/reaction_combination.h"

#include <map>
#include <set>
#include <utility>

// Reaction keys and species keys of a blocking cycle or an error source.
struct Key_sets {
    std::set<int> reactions;
    std::set<int> species;
};

// What ties the blocking cycles of one component to its error sources.
struct Error_links {
    std::map<int, std::pair<std::set<int>, std::set<int>>> links; // species key -> {cycle ids, source ids}
    std::map<int, std::set<int>> cycle_links;                     // cycle id -> species keys
};

struct Component_errors {
    std::map<int, Key_sets> cycles;  // cycle id -> group
    std::map<int, Key_sets> sources; // source id -> group
    std::map<int, int> source_types; // source id -> error type 0, 1 or 2
    Error_links links;
};

// Groups the dead reactions that only the solver explains into blocking cycles (giving their
// combinations the cycle's id as reason) and the species the live network cannot balance into
// typed error sources. Cycle ids continue down from last_cycle_id, source ids up from
// last_source_id. Replaces `dead` with the new collection.
Component_errors find_error_sources(Combination_set& fresh, std::map<int, Reasons>& dead, const Role_maps& roles,
                               int& last_cycle_id, int& last_source_id);

// Both take one connected group into `group` and return how many reactions (cycle) or species
// (source) they took.
int collect_cycle_chain(int a, std::set<int>& pending_reactions, std::set<int>& pending_species,
                        Key_sets& group, const std::map<int, bool>& alive, const std::map<int, bool>& touched,
                        const Role_map& live_reactions, const Role_map& live_species);
int collect_source_chain(int a, std::set<int>& pending_reactions, std::set<int>& pending_species,
                         Key_sets& group, const std::set<int>& reaction_flags,
                         const std::set<int>& species_flags, const Role_map& live_reactions,
                         const Role_map& live_species);

// The transpose of a role map.
Role_map transpose_roles(const Role_map& roles);

// Producibility programmes solved by the error tracing since the program started.
long error_tracing_solve_count();
