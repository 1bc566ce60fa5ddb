/*
 * Groups the failing parts of one component into blocking cycles and error sources, and links the
 * two. find_error_sources first walks chains of dead reactions carrying reason -1, passing only
 * through species that no alive reaction touches, and turns each chain into a cycle. It rewrites
 * those reactions' combinations to carry the cycle id and recollects the dead reactions. It then
 * runs two producibility programmes on what is still live and walks chains of unbalanced species
 * to form typed sources. Both walks share collect_chain, which moves keys from pending sets into a
 * group. Species where a cycle borders a source become the links.
 */
#include "analysis/error_tracing.h"

#include "analysis/heuristic_stage.h"
#include "analysis/producibility.h"

#include <array>
#include <atomic>
#include <vector>

namespace {

// Raised by two on each find_error_sources call, once per programme solved there.
std::atomic<long> producibility_solves{0};

// A key missing from flags counts as false.
bool is_true(const std::map<int, bool>& flags, int key) {
    auto found = flags.find(key);
    return found != flags.end() && found->second;
}

// Answer of a producibility programme; a species it does not list counts as producible.
bool answer(const std::map<int, bool>& result, int key) {
    auto found = result.find(key);
    return found == result.end() || found->second;
}

using Role_iterator = std::map<int, Role>::const_iterator;

// A frame of the chain walks: the outer map of the node, and while inside, the inner map of
// the node's current neighbour.
struct Chain_frame {
    Role_iterator outer;
    Role_iterator outer_end;
    Role_iterator inner;
    Role_iterator inner_end;
    bool inside = false;
};

} // namespace

long error_tracing_solve_count() {
    return producibility_solves.load();
}

// Swaps the two key levels and keeps each role: an entry roles[r][s] becomes result[s][r].
Role_map transpose_roles(const Role_map& roles) {
    Role_map result;
    for (const auto& [outer, inner] : roles) {
        for (const auto& [key, role] : inner)
            result[key][outer] = role;
    }
    return result;
}

namespace {

// One side of a chain walk: the keys still open, the group that collects them, their live role maps
// and whether a key may join the chain.
template <typename Eligible> struct Chain_side {
    std::set<int>& pending;
    std::set<int>& group;
    const Role_map& live;
    Eligible eligible;
};

// Depth first from node a through the links of each node to further nodes, as a recursion would visit
// them, but with an explicit stack so that long chains cannot exhaust it. Returns the nodes taken.
template <typename Node_eligible, typename Link_eligible>
int collect_chain(int a, Chain_side<Node_eligible> nodes, Chain_side<Link_eligible> links) {
    // Claims a node only if it is eligible and still pending, so each node enters one group at
    // most; a claimed node must have an entry in nodes.live or at throws.
    auto take = [&](int node, std::vector<Chain_frame>& stack) {
        if (!nodes.eligible(node) || !nodes.pending.count(node))
            return false;
        nodes.pending.erase(node);
        nodes.group.insert(node);
        const auto& entries = nodes.live.at(node);
        stack.push_back(Chain_frame{entries.begin(), entries.end(), {}, {}, false});
        return true;
    };
    std::vector<Chain_frame> stack;
    if (!take(a, stack))
        return 0;
    int count = 1;
    while (!stack.empty()) {
        // The reference is re-read each round because take may push a frame and move the stack's
        // storage.
        Chain_frame& f = stack.back();
        if (f.inside) {
            if (f.inner == f.inner_end) {
                f.inside = false;
                ++f.outer;
                continue;
            }
            int node = f.inner->first;
            ++f.inner;
            if (take(node, stack))
                ++count;
            continue;
        }
        if (f.outer == f.outer_end) {
            stack.pop_back();
            continue;
        }
        int link = f.outer->first;
        // A link is expanded only the first time it is reached while pending, so each link also
        // joins one group at most.
        if (links.eligible(link) && links.pending.count(link)) {
            links.pending.erase(link);
            links.group.insert(link);
            const auto& entries = links.live.at(link);
            f.inner = entries.begin();
            f.inner_end = entries.end();
            f.inside = true;
        } else {
            ++f.outer;
        }
    }
    return count;
}

template <typename Eligible>
Chain_side<Eligible> chain_side(std::set<int>& pending, std::set<int>& group, const Role_map& live,
                                Eligible eligible) {
    return Chain_side<Eligible>{pending, group, live, eligible};
}

} // namespace

int collect_cycle_chain(int a, std::set<int>& pending_reactions, std::set<int>& pending_species,
                        Key_sets& group, const std::map<int, bool>& alive, const std::map<int, bool>& touched,
                        const Role_map& live_reactions, const Role_map& live_species) {
    auto not_alive = [&](int r) {
        auto found = alive.find(r);
        return found == alive.end() || !found->second;
    };
    auto untouched = [&](int s) { return !is_true(touched, s); };
    // Cycle chains run from dead reactions through species that no alive reaction touches.
    return collect_chain(a, chain_side(pending_reactions, group.reactions, live_reactions, not_alive),
                         chain_side(pending_species, group.species, live_species, untouched));
}

int collect_source_chain(int a, std::set<int>& pending_reactions, std::set<int>& pending_species,
                         Key_sets& group, const std::set<int>& reaction_flags,
                         const std::set<int>& species_flags, const Role_map& live_reactions,
                         const Role_map& live_species) {
    auto flagged_species = [&](int s) { return species_flags.count(s) > 0; };
    auto flagged_reaction = [&](int r) { return reaction_flags.count(r) > 0; };
    // Here species are the nodes and reactions the links, the reverse of collect_cycle_chain.
    return collect_chain(a, chain_side(pending_species, group.species, live_species, flagged_species),
                         chain_side(pending_reactions, group.reactions, live_reactions, flagged_reaction));
}

Component_errors find_error_sources(Combination_set& fresh, std::map<int, Reasons>& dead, const Role_maps& roles,
                               int& last_cycle_id, int& last_source_id) {
    Component_errors trace;
    std::map<int, bool> alive;
    for (const auto& entry : roles.reactions)
        alive.emplace_hint(alive.end(), entry.first, true);
    // Dead reactions without a -1 reason are dropped from the live network; those with -1 stay in
    // it, marked false, and become the cycle candidates.
    for (const auto& [r, reasons] : dead) {
        if (!reasons.count(-1))
            alive.erase(r);
        else
            alive[r] = false;
    }
    Role_map live_reactions;
    for (const auto& entry : roles.reactions) {
        if (alive.count(entry.first))
            live_reactions.emplace_hint(live_reactions.end(), entry);
    }
    Role_map live_species = transpose_roles(live_reactions);

    std::map<int, bool> touched;
    std::set<int> pending_reactions;
    std::set<int> pending_species;
    // A species touched by any alive reaction stays out of pending, so cycle chains never pass
    // through it.
    for (const auto& [s, reactions] : live_species) {
        bool any = false;
        for (const auto& entry : reactions)
            any = any || is_true(alive, entry.first);
        touched[s] = any;
        if (!any)
            pending_species.insert(s);
    }
    for (const auto& [r, is_alive] : alive) {
        if (!is_alive)
            pending_reactions.insert(r);
    }

    // The first pending reaction is both pending and not alive, so each round takes it and
    // pending_reactions always shrinks.
    while (!pending_reactions.empty()) {
        int id = --last_cycle_id;
        Key_sets& group = trace.cycles[id];
        collect_cycle_chain(*pending_reactions.begin(), pending_reactions, pending_species, group, alive,
                            touched, live_reactions, live_species);
    }
    // The touched species reached by a cycle's reactions are where the cycle meets the rest of the
    // network.
    std::map<int, std::set<int>> contacts;
    for (const auto& [id, group] : trace.cycles) {
        std::set<int>& mine = contacts[id];
        for (int r : group.reactions) {
            for (const auto& entry : live_reactions.at(r)) {
                if (is_true(touched, entry.first))
                    mine.insert(entry.first);
            }
        }
    }
    std::map<int, int> holder; // reaction key -> fresh combination holding it
    // If a reaction appears in several combinations, the last one by key wins.
    for (const auto& [key, c] : fresh) {
        for (const auto& entry : c.coefficients)
            holder[entry.first] = key;
    }
    // Each cycle reaction must sit in some fresh combination, or at throws; its -1 reason is
    // replaced by the cycle id with code 2.
    for (const auto& [id, group] : trace.cycles) {
        for (int r : group.reactions) {
            Reaction_combination& c = fresh.at(holder.at(r));
            c.reasons.erase(-1);
            c.reasons.emplace(id, 2);
        }
    }
    // The dead set is rebuilt from the rewritten reasons with nothing revived, and it replaces the
    // caller's map.
    dead = collect_dead_reactions(fresh, {});

    Role_map live_after;
    for (const auto& entry : roles.reactions) {
        if (!dead.count(entry.first))
            live_after.emplace_hint(live_after.end(), entry);
    }
    Role_map species_after = transpose_roles(live_after);
    int not_producible = 0;
    producibility_solves += 2;
    std::map<int, bool> produced = species_producibility_lp(live_after, species_after, 1, not_producible);
    // The mirrored network answers which species can be consumed in net.
    std::map<int, bool> consumed = species_producibility_lp(live_after, species_after, 2, not_producible);

    // Type 0 holds species that can be produced but not consumed, type 1 those consumed but not
    // produced, and type 2 those that can be neither. Species that go both ways are skipped. E.g.
    // p1 false and p2 true give index 1.
    std::array<std::set<int>, 3> candidates;
    for (const auto& entry : species_after) {
        int s = entry.first;
        bool p1 = answer(produced, s);
        bool p2 = answer(consumed, s);
        if (p1 && p2)
            continue;
        candidates[p2 ? 1 : (p1 ? 0 : 2)].insert(s);
    }
    for (int type = 0; type < 3; ++type) {
        // pending is a copy because the chain walk erases from it, while candidates[type] stays
        // the eligibility test.
        std::set<int> pending = candidates[type];
        std::set<int> flagged;
        for (int s : candidates[type]) {
            for (const auto& entry : species_after.at(s))
                flagged.insert(entry.first);
        }
        // Flagged and open reactions are rebuilt for each type, so one reaction can join sources
        // of several types.
        std::set<int> open_reactions = flagged;
        while (!pending.empty()) {
            int id = ++last_source_id;
            trace.source_types[id] = type;
            collect_source_chain(*pending.begin(), open_reactions, pending, trace.sources[id], flagged,
                                 candidates[type], live_after, species_after);
        }
    }

    std::map<int, std::set<int>> sources_of; // species key -> source ids holding it
    for (const auto& [id, group] : trace.sources) {
        for (int s : group.species)
            sources_of[s].insert(id);
    }
    // Only contact species that belong to some source become links; each link records every cycle
    // meeting it and every source holding it.
    for (const auto& [id, species] : contacts) {
        for (int x : species) {
            auto found = sources_of.find(x);
            if (found == sources_of.end())
                continue;
            auto& link = trace.links.links[x];
            link.second.insert(found->second.begin(), found->second.end());
            link.first.insert(id);
        }
    }
    // cycle_links is built from links, so each species it lists has a link with a non-empty source
    // set.
    for (const auto& [x, link] : trace.links.links) {
        for (int id : link.first)
            trace.links.cycle_links[id].insert(x);
    }
    return trace;
}
