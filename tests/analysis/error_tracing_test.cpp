/*
 * Tests error tracing on a tiny hand-built network and on one long chain. The first two tests run
 * find_error_sources on the same three-species network and check that cycle ids count down from
 * last_cycle, that source ids count up from last_source, and that the reason key -1 is rewritten
 * in both the combinations and the dead map. The last test drives both chain collectors over
 * 200000 reactions.
 */
#include "analysis/error_tracing.h"

#include <gtest/gtest.h>

namespace {

// Builds role maps for a matrix whose rows are species holding (reaction, coefficient) pairs, and
// gives every reaction with roles a fresh combination with its own reversibility.
struct Component {
    Role_maps roles;
    Combination_set fresh;

    Component(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible) {
        roles = build_role_maps(matrix, reversible);
        assign_species_roles(roles.species);
        assign_reaction_roles(roles.reactions);
        for (const auto& entry : roles.reactions)
            fresh.emplace(entry.first, Reaction_combination(entry.first, reversible[entry.first]));
    }
};

} // namespace

TEST(ErrorTracing, ConsumableButNotProducibleIsASourceOfTypeOne) {
    // Reaction 0 uses up X (species 0) and counts as live; reaction 1 (Y -> Z) only the solver
    // found dead. X can be consumed in net but never produced: type 1, which only the mirrored
    // second answer can tell apart from type 2.
    Component c({{{0, -1.0}}, {{1, -1.0}}, {{1, 1.0}}}, {false, false});
    // Reaction 1 enters with reason key -1 and value 2, the same entry the dead map holds.
    c.fresh.at(1).reasons[-1] = 2;
    std::map<int, Reasons> dead{{1, {{-1, 2}}}};
    int last_cycle = 0;
    int last_source = 1;
    Component_errors trace = find_error_sources(c.fresh, dead, c.roles, last_cycle, last_source);
    // The one cycle takes id last_cycle - 1, and last_cycle ends on it.
    EXPECT_EQ(last_cycle, -1);
    EXPECT_EQ(c.fresh.at(1).reasons, (Reasons{{-1, 2}})); // now the id of the first cycle
    // last_source 1 gives source id 2, traced as type 1 through species 0 and reaction 0.
    EXPECT_EQ(trace.source_types, (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(trace.sources[2].species, (std::set<int>{0}));
    EXPECT_EQ(trace.sources[2].reactions, (std::set<int>{0}));
    EXPECT_EQ(dead.count(1), 1u);
}

TEST(ErrorTracing, CycleReactionsTakeTheCycleId) {
    Component c({{{0, -1.0}}, {{1, -1.0}}, {{1, 1.0}}}, {false, false});
    c.fresh.at(1).reasons[-1] = 2;
    std::map<int, Reasons> dead{{1, {{-1, 2}}}};
    int last_cycle = -4;
    int last_source = 6;
    Component_errors trace = find_error_sources(c.fresh, dead, c.roles, last_cycle, last_source);
    // With last_cycle -4 the cycle becomes -5, and the -1 key is rewritten to it in the
    // combination and in the dead map alike.
    EXPECT_EQ(c.fresh.at(1).reasons, (Reasons{{-5, 2}}));
    EXPECT_EQ(dead.at(1), (Reasons{{-5, 2}}));
    EXPECT_EQ(trace.cycles[-5].reactions, (std::set<int>{1}));
    EXPECT_EQ(trace.cycles[-5].species, (std::set<int>{1, 2}));
    // Source id 7 is last_source 6 plus 1.
    EXPECT_EQ(trace.source_types.begin()->first, 7);
}

TEST(ErrorTracing, ChainsWalkDeepGroupsWithoutRecursion) {
    // Reaction k joins species k and k + 1, for a long chain.
    const int n = 200000;
    Role_map reactions;
    for (int k = 0; k < n; ++k) {
        reactions[k][k] = Role{0, 1.0};
        reactions[k][k + 1] = Role{1, 1.0};
    }
    Role_map species = transpose_roles(reactions);
    std::set<int> pending_reactions;
    std::set<int> pending_species;
    std::map<int, bool> alive;
    std::map<int, bool> touched;
    for (int k = 0; k < n; ++k) {
        pending_reactions.insert(k);
        alive[k] = false;
    }
    for (int s = 0; s <= n; ++s) {
        pending_species.insert(s);
        touched[s] = false;
    }
    Key_sets cycle;
    // Starting in the middle, the walk must reach both ends, 100000 links each way, gathering all
    // n reactions and n + 1 species.
    EXPECT_EQ(collect_cycle_chain(n / 2, pending_reactions, pending_species, cycle, alive, touched, reactions,
                                  species),
              n);
    EXPECT_EQ(cycle.species.size(), static_cast<size_t>(n + 1));

    // Starts from whatever the cycle walk left pending, then adds every reaction back, so all n
    // are flagged regardless.
    std::set<int> flagged_reactions(pending_reactions);
    for (int k = 0; k < n; ++k)
        flagged_reactions.insert(k);
    std::set<int> candidates;
    for (int s = 0; s <= n; ++s)
        candidates.insert(s);
    std::set<int> open_reactions = flagged_reactions;
    std::set<int> open_species = candidates;
    Key_sets source;
    // From species 0 the source walk covers the whole chain, returning n + 1 and collecting all n
    // reactions.
    EXPECT_EQ(collect_source_chain(0, open_reactions, open_species, source, flagged_reactions, candidates,
                                   reactions, species),
              n + 1);
    EXPECT_EQ(source.reactions.size(), static_cast<size_t>(n));
}
