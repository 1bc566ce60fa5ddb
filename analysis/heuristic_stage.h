#pragma once

#include "analysis/reaction_combination.h"

#include <map>
#include <set>

// Working tables of one fixpoint: roles of the species with a non-zero net coefficient in every
// indexed combination, and the same transposed.
using Combination_roles = Role_map;    // combination key -> species key -> role
using Species_combinations = Role_map; // species key -> combination key -> role

// One species seen from one combination.
struct Combination_entry {
    int key = 0;
    int species = 0;
    double x = 0.0;
    bool reversible = false;
    bool monotone = true;
};

bool add_combination_roles(int key, const Reaction_combination& c, Combination_roles& combination_roles);
bool recompute_combination_roles(int key, Reaction_combination& c, Combination_roles& combination_roles);
void rebuild_species_index(const Combination_set& combinations, Species_combinations& species_combinations,
                           Combination_roles& combination_roles);

// Merges B into A so that the species cancels; false when both are irreversible with one sign.
bool merge_pair(const Combination_entry& a, const Combination_entry& b, Combination_set& combinations,
                Combination_roles& combination_roles, Species_combinations& species_combinations);
// Merges parallel combinations into the lowest key; returns the reactions proved alive (two-way groups).
std::set<int> merge_parallel_group(Combination_set& combinations, std::set<int> group, int s,
                                   Combination_roles& combination_roles,
                                   Species_combinations& species_combinations);

// Both return true when the species stays in the worklist.
bool check_basic_rule(int s, Combination_set& combinations, Combination_roles& combination_roles,
                      Species_combinations& species_combinations, std::set<int>& revived_reactions);
bool check_spread_rule(int s, Combination_set& combinations, Combination_roles& combination_roles,
                       Species_combinations& species_combinations);

bool build_spec_similar_groups(Combination_set& combinations, Combination_roles& combination_roles,
                               Species_combinations& species_combinations, std::set<int>& revived_reactions,
                               bool verbose);
void find_basic_inconsistencies(Combination_set& combinations, std::set<int>& revived_reactions,
                                Combination_roles& combination_roles,
                                Species_combinations& species_combinations, bool verbose);
// Expects both tables filled; rebuilds them at the end.
void spread_inconsistencies(Combination_set& combinations, Combination_roles& combination_roles,
                            Species_combinations& species_combinations, bool verbose);

// Reaction key -> reasons for every reaction of a dead combination that was not revived.
std::map<int, Reasons> collect_dead_reactions(const Combination_set& combinations,
                                              const std::set<int>& revived_reactions);
