/*
 * Simplifies a component's reaction combinations one species at a time until nothing changes, and
 * marks the combinations that cannot carry flux with error reasons. Two indexes are kept in step.
 * combination_roles maps a combination to the species it changes, each with a role and magnitude,
 * and species_combinations is its transpose. Every merge, scaling or removal must unindex, edit
 * and reindex through both. run_fixpoint sweeps check_rule over a worklist of species, either in
 * basic mode with a revived set or in spread mode with none. collect_dead_reactions reads the
 * resulting reasons off per reaction.
 */
#include "analysis/heuristic_stage.h"

#include "analysis/check_results.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int sign_of(double x) {
    if (x > 0)
        return 1;
    if (x < 0)
        return -1;
    return 0;
}

// Takes combination k out of the species index. A species left without combinations keeps its
// (empty) entry: it stays in the worklist until its rule has seen it empty, which keeps the
// fixpoint sweeping.
void unindex_combination(int k, const Combination_roles& combination_roles,
                         Species_combinations& species_combinations) {
    // Does nothing when k has no roles, since then it sits in no column.
    auto roles = combination_roles.find(k);
    if (roles == combination_roles.end())
        return;
    for (const auto& entry : roles->second) {
        auto found = species_combinations.find(entry.first);
        if (found != species_combinations.end())
            found->second.erase(k);
    }
}

// Writes k's current roles into the species columns, creating a column for a species not yet
// indexed.
void reindex_combination(int k, const Combination_roles& combination_roles,
                         Species_combinations& species_combinations) {
    auto roles = combination_roles.find(k);
    if (roles == combination_roles.end())
        return;
    for (const auto& [t, role] : roles->second)
        species_combinations[t][k] = role;
}

// emplace keeps any reason already stored for s, so the first code stays.
void add_reason(Combination_set& combinations, int key, int s, int code) {
    combinations.at(key).reasons.emplace(s, code);
}

void pass_reasons(Combination_set& combinations, int from, int to) {
    merge_into_combination(combinations.at(to), combinations.at(from).reasons);
}

// The general case: exchanges of s alone are merged; when they feed or drain every other live
// combination of s one way, s is taken out of the component.
bool general_rule(int s, const std::vector<Combination_entry>& live, Combination_set& combinations,
                  Combination_roles& combination_roles, Species_combinations& species_combinations,
                  std::set<int>& revived_reactions) {
    // An exchange is a live combination whose only indexed species is s.
    std::set<int> exchanges;
    std::map<int, std::pair<double, bool>> others;
    for (const Combination_entry& e : live) {
        auto roles = combination_roles.find(e.key);
        if (roles != combination_roles.end() && roles->second.size() == 1)
            exchanges.insert(e.key);
        else
            others[e.key] = {e.x, e.reversible};
    }
    if (exchanges.empty())
        return true;
    std::set<int> revived =
        merge_parallel_group(combinations, exchanges, s, combination_roles, species_combinations);
    revived_reactions.insert(revived.begin(), revived.end());
    // merge_parallel_group keeps the smallest key of the group, which is k0, and folds the rest
    // into it.
    int k0 = *exchanges.begin();
    double x0 = net_species_coefficient(combinations.at(k0), s).x;
    bool ok = true;
    // s is removed only if every other live combination is irreversible and has the sign opposite
    // to the merged exchange; e.g. x0 = 1 with others at -2 and -3 passes, while one at +1 or a
    // reversible one stops it.
    for (const auto& other : others) {
        if (other.second.second || !(x0 / other.second.first < 0)) {
            ok = false;
            break;
        }
    }
    if (!ok)
        return true;
    // Each combination loses s from its roles and species_reactions, and the whole column goes
    // before the exchange itself is removed.
    auto column = species_combinations.find(s);
    if (column != species_combinations.end()) {
        for (const auto& entry : column->second) {
            auto roles = combination_roles.find(entry.first);
            if (roles != combination_roles.end()) {
                roles->second.erase(s);
                if (roles->second.empty())
                    combination_roles.erase(roles);
            }
            combinations.at(entry.first).species_reactions.erase(s);
        }
        species_combinations.erase(column);
    }
    unindex_combination(k0, combination_roles, species_combinations);
    combinations.erase(k0);
    combination_roles.erase(k0);
    return true;
}

bool check_rule(int s, Combination_set& combinations, Combination_roles& combination_roles,
                Species_combinations& species_combinations, std::set<int>* revived_reactions) {
    // A null revived set selects spread mode, which skips the pair merges and the general rule. A
    // false return tells run_fixpoint that s is finished.
    bool spread = revived_reactions == nullptr;
    std::vector<Combination_entry> live;
    std::vector<Combination_entry> dead;
    auto column = species_combinations.find(s);
    if (column != species_combinations.end()) {
        for (const auto& entry : column->second) {
            const Reaction_combination& c = combinations.at(entry.first);
            Net_coefficient net = net_species_coefficient(c, s);
            // Combinations where s cancels out are ignored; the others split into live ones (no
            // reasons) and dead ones.
            if (net.x == 0.0)
                continue;
            Combination_entry e{entry.first, s, net.x, net.reversible, net.monotone};
            (c.reasons.empty() ? live : dead).push_back(e);
        }
    }
    size_t m = live.size();
    size_t d = dead.size();

    if (m == 0) {
        // With no live combination, a single dead one cannot be balanced for s and gets an
        // error_source reason.
        if (d == 1) {
            add_reason(combinations, dead[0].key, s, error_source);
        } else if (d == 2 && !spread) {
            merge_pair(dead[0], dead[1], combinations, combination_roles, species_combinations);
        } else if (d >= 3 && !spread) {
            std::vector<int> pos;
            std::vector<int> neg;
            // A reversible combination counts as both producer and consumer; each producer and
            // consumer then share their reasons both ways.
            for (const Combination_entry& e : dead) {
                if (e.reversible || e.x > 0)
                    pos.push_back(e.key);
                if (e.reversible || e.x < 0)
                    neg.push_back(e.key);
            }
            for (int p : pos) {
                for (int n : neg) {
                    pass_reasons(combinations, n, p);
                    pass_reasons(combinations, p, n);
                }
            }
        }
        return false;
    }

    if (m == 1) {
        const Combination_entry& l = live[0];
        bool flagged = false;
        for (const Combination_entry& e : dead) {
            // The live combination inherits the reasons of any dead one that could balance it by
            // being reversible or of opposite sign. If none can, s makes it fail as a source when
            // monotone, and by stoichiometry otherwise.
            if (e.reversible || sign_of(e.x) != sign_of(l.x)) {
                pass_reasons(combinations, e.key, l.key);
                flagged = true;
            }
        }
        if (!flagged)
            add_reason(combinations, l.key, s, l.monotone ? error_source : error_stoichiometry);
        if (d == 1)
            merge_pair(l, dead[0], combinations, combination_roles, species_combinations);
        return true;
    }

    // pos and neg count the irreversible producers and consumers of s among the live combinations.
    size_t pos = 0;
    size_t neg = 0;
    for (const Combination_entry& e : live) {
        if (!e.reversible && e.x > 0)
            ++pos;
        if (!e.reversible && e.x < 0)
            ++neg;
    }
    // When every live combination is irreversible with one sign, s can only pile up or run out.
    // Dead combinations that could balance it pass their reasons to all of them; otherwise all get
    // error_reversibility.
    if (pos == m || neg == m) {
        int one_sign = pos == m ? 1 : -1;
        bool merged = false;
        for (const Combination_entry& e : dead) {
            if (e.reversible || sign_of(e.x) != one_sign) {
                for (const Combination_entry& l : live)
                    pass_reasons(combinations, e.key, l.key);
                merged = true;
            }
        }
        if (!merged) {
            for (const Combination_entry& l : live)
                add_reason(combinations, l.key, s, error_reversibility);
        }
        return false;
    }
    // Two live combinations that are not both one-way with one sign are merged to cancel s.
    if (m == 2) {
        merge_pair(live[0], live[1], combinations, combination_roles, species_combinations);
        return true;
    }
    // At least three live combinations remain here; unless all but one share an irreversible sign,
    // basic mode hands s to the general rule.
    if (pos != m - 1 && neg != m - 1) {
        if (spread)
            return true;
        return general_rule(s, live, combinations, combination_roles, species_combinations,
                            *revived_reactions);
    }
    // With all but one irreversible in one direction, a reversible remainder must run the other
    // way to balance s. E.g. with producers at +1 and +2 and a reversible entry at +1, the entry
    // is scaled by -1 and fixed as a consumer at -1. At most one such entry exists.
    for (const Combination_entry& e : live) {
        if (!e.reversible)
            continue;
        Reaction_combination& c = combinations.at(e.key);
        if ((pos == m - 1 && e.x > 0) || (neg == m - 1 && e.x < 0))
            scale_combination(c, -1.0);
        c.reversible = false;
        return true;
    }
    return true;
}

int count_irreversible(const Combination_set& combinations) {
    int count = 0;
    for (const auto& entry : combinations)
        count += entry.second.reversible ? 0 : 1;
    return count;
}

std::set<int> species_keys(const Species_combinations& species_combinations) {
    std::set<int> keys;
    for (const auto& entry : species_combinations)
        keys.insert(keys.end(), entry.first);
    return keys;
}

// Sweeps the worklist until nothing changes; the basic rule also merges groups of reactions with proportional
// species first.
void run_fixpoint(Combination_set& combinations, Combination_roles& combination_roles,
                  Species_combinations& species_combinations, std::set<int>* revived_reactions) {
    // Starting from -1 makes the first irreversible count differ, so the loop always runs at least
    // twice.
    int previous = -1;
    std::set<int> worklist = species_keys(species_combinations);
    bool changed = true;
    // A round repeats after a group merge, a removed combination, a finished species or a change
    // in irreversible combinations; the worklist only shrinks.
    while (changed) {
        changed = false;
        if (revived_reactions != nullptr)
            changed = build_spec_similar_groups(combinations, combination_roles, species_combinations,
                                                *revived_reactions, false);
        size_t n = combinations.size();
        std::set<int> done;
        for (int s : worklist) {
            if (!check_rule(s, combinations, combination_roles, species_combinations, revived_reactions))
                done.insert(s);
        }
        if (combinations.size() != n || !done.empty())
            changed = true;
        int irreversible = count_irreversible(combinations);
        if (irreversible != previous)
            changed = true;
        previous = irreversible;
        // Species are dropped once finished or once their column has left the index.
        for (auto it = worklist.begin(); it != worklist.end();) {
            if (done.count(*it) || !species_combinations.count(*it))
                it = worklist.erase(it);
            else
                ++it;
        }
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool add_combination_roles(int key, const Reaction_combination& c, Combination_roles& combination_roles) {
    bool added = false;
    for (const auto& entry : c.species_reactions) {
        double x = net_species_coefficient(c, entry.first).x;
        if (x == 0.0)
            continue;
        // The role records direction and reversibility along with the absolute net coefficient;
        // emplace leaves an existing role for the same species unchanged.
        Role role{role_code(x > 0, c.reversible), std::fabs(x)};
        if (combination_roles[key].emplace(entry.first, role).second)
            added = true;
    }
    return added;
}

bool recompute_combination_roles(int key, Reaction_combination& c, Combination_roles& combination_roles) {
    bool added = add_combination_roles(key, c, combination_roles);
    // Species that cancel to zero get no role and are also dropped from species_reactions.
    for (auto it = c.species_reactions.begin(); it != c.species_reactions.end();) {
        if (net_species_coefficient(c, it->first).x == 0.0)
            it = c.species_reactions.erase(it);
        else
            ++it;
    }
    return added;
}

void rebuild_species_index(const Combination_set& combinations, Species_combinations& species_combinations,
                           Combination_roles& combination_roles) {
    // Only combinations without reasons get roles, so dead combinations leave the index entirely.
    species_combinations.clear();
    combination_roles.clear();
    for (const auto& entry : combinations) {
        if (entry.second.reasons.empty())
            add_combination_roles(entry.first, entry.second, combination_roles);
    }
    for (const auto& [k, roles] : combination_roles) {
        for (const auto& [s, role] : roles)
            species_combinations[s][k] = role;
    }
}

bool merge_pair(const Combination_entry& a, const Combination_entry& b, Combination_set& combinations,
                Combination_roles& combination_roles, Species_combinations& species_combinations) {
    // Two irreversible combinations with the same sign for s cannot cancel it, so nothing is
    // merged.
    if (!a.reversible && !b.reversible && sign_of(a.x) == sign_of(b.x))
        return false;
    Reaction_combination& ca = combinations.at(a.key);
    Reaction_combination& cb = combinations.at(b.key);
    // The factor makes b's coefficient of s equal to -a.x; e.g. an irreversible a at 2 and b at -4
    // scale b by 0.5 to -2. An irreversible partner fixes the direction of the merged combination.
    if (!a.reversible) {
        scale_combination(cb, -a.x / b.x);
        cb.reversible = false;
    } else {
        scale_combination(ca, -b.x / a.x);
        if (!b.reversible)
            ca.reversible = false;
    }
    absorb_coefficients(ca, cb);
    for (const auto& entry : cb.species_reactions)
        ca.species_reactions[entry.first].insert(entry.second.begin(), entry.second.end());
    merge_into_combination(ca, cb.reasons);

    // unindex must run before the roles are erased, since it reads them to find the columns; a
    // keeps its key and is reindexed from scratch.
    unindex_combination(b.key, combination_roles, species_combinations);
    combinations.erase(b.key);
    combination_roles.erase(b.key);
    unindex_combination(a.key, combination_roles, species_combinations);
    combination_roles.erase(a.key);
    if (recompute_combination_roles(a.key, ca, combination_roles))
        reindex_combination(a.key, combination_roles, species_combinations);
    return true;
}

std::set<int> merge_parallel_group(Combination_set& combinations, std::set<int> group, int s,
                                   Combination_roles& combination_roles,
                                   Species_combinations& species_combinations) {
    // two_way is set if the group changes s in both directions or any member is reversible; first
    // takes the first nonzero coefficient.
    bool two_way = false;
    double first = 0.0;
    for (int k : group) {
        const Reaction_combination& c = combinations.at(k);
        double x = net_species_coefficient(c, s).x;
        if (first == 0.0)
            first = x;
        if (sign_of(x) != sign_of(first) || c.reversible) {
            two_way = true;
            break;
        }
    }
    int k0 = *group.begin();
    Reaction_combination& c0 = combinations.at(k0);
    c0.reversible = two_way;
    std::set<int> result;
    // When the merged group is two-way and has several members, every reaction key of every member
    // is reported as revived.
    for (int k : group) {
        Reaction_combination& c = combinations.at(k);
        if (two_way && group.size() > 1) {
            for (const auto& entry : c.coefficients)
                result.insert(entry.first);
        }
        if (k != k0)
            absorb_coefficients(c0, c);
    }
    // unindex reads each member's roles before they are erased; only k0 survives and is reindexed.
    for (int k : group) {
        unindex_combination(k, combination_roles, species_combinations);
        combination_roles.erase(k);
        if (k != k0)
            combinations.erase(k);
    }
    if (recompute_combination_roles(k0, combinations.at(k0), combination_roles))
        reindex_combination(k0, combination_roles, species_combinations);
    return result;
}

bool check_basic_rule(int s, Combination_set& combinations, Combination_roles& combination_roles,
                      Species_combinations& species_combinations, std::set<int>& revived_reactions) {
    return check_rule(s, combinations, combination_roles, species_combinations, &revived_reactions);
}

bool check_spread_rule(int s, Combination_set& combinations, Combination_roles& combination_roles,
                       Species_combinations& species_combinations) {
    return check_rule(s, combinations, combination_roles, species_combinations, nullptr);
}

void find_basic_inconsistencies(Combination_set& combinations, std::set<int>& revived_reactions,
                                Combination_roles& combination_roles,
                                Species_combinations& species_combinations, bool verbose) {
    // The index is rebuilt first so it holds only combinations without reasons, and again after
    // the sweep to drop those that gained reasons.
    rebuild_species_index(combinations, species_combinations, combination_roles);
    auto start = std::chrono::steady_clock::now();
    run_fixpoint(combinations, combination_roles, species_combinations, &revived_reactions);
    rebuild_species_index(combinations, species_combinations, combination_roles);
    if (verbose)
        std::printf("\nIt took %f seconds to find basic inconsistencies!\n", seconds_since(start));
}

void spread_inconsistencies(Combination_set& combinations, Combination_roles& combination_roles,
                            Species_combinations& species_combinations, bool verbose) {
    auto start = std::chrono::steady_clock::now();
    // Spread mode uses the index as given, so the index must be current on entry.
    run_fixpoint(combinations, combination_roles, species_combinations, nullptr);
    rebuild_species_index(combinations, species_combinations, combination_roles);
    if (verbose)
        std::printf("\nIt took %f seconds to spread inconsistencies!\n", seconds_since(start));
}

std::map<int, Reasons> collect_dead_reactions(const Combination_set& combinations,
                                              const std::set<int>& revived_reactions) {
    std::map<int, Reasons> result;
    for (const auto& entry : combinations) {
        if (entry.second.reasons.empty())
            continue;
        for (const auto& coefficient : entry.second.coefficients) {
            // Reactions in the revived set are never reported dead; a reaction in two dead
            // combinations keeps the reasons of the first by key.
            if (!revived_reactions.count(coefficient.first))
                result.emplace(coefficient.first, entry.second.reasons);
        }
    }
    return result;
}
