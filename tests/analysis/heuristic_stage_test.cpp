#include "analysis/heuristic_stage.h"

#include <gtest/gtest.h>

namespace {

// One component's tables built from a small matrix (rows: species, columns: reactions).
struct Stage {
    Combination_set set;
    Combination_roles combination_roles;
    Species_combinations species_combinations;
    std::set<int> revived;

    Stage(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible) {
        Role_maps roles = build_role_maps(matrix, reversible);
        assign_species_roles(roles.species);
        assign_reaction_roles(roles.reactions);
        for (const auto& entry : roles.reactions)
            set.emplace(entry.first, Reaction_combination(entry.first, reversible[entry.first]));
        rebuild_species_index(set, species_combinations, combination_roles);
    }
    Combination_entry entry(int key, int s) const {
        Net_coefficient net = net_species_coefficient(set.at(key), s);
        return {key, s, net.x, net.reversible, net.monotone};
    }
    bool merge(int a, int b, int s) {
        return merge_pair(entry(a, s), entry(b, s), set, combination_roles, species_combinations);
    }
    bool basic(int s) { return check_basic_rule(s, set, combination_roles, species_combinations, revived); }
};

const Reasons none;

} // namespace

struct Merge_case {
    const char* name;
    double a_coefficient, b_coefficient; // of species 0 in reactions 0 and 1
    bool a_reversible, b_reversible;
    bool merged;
    double a_multiplier, b_multiplier;
    bool reversible_after;
};

// Reaction 0 also makes species 1 and reaction 1 species 2, so neither vanishes when 0 cancels.
TEST(MergePair, ScalesSoTheSpeciesCancels) {
    const Merge_case cases[] = {
        {"irreversible pair", -1.0, 2.0, false, false, true, 1.0, 0.5, false},
        {"reversible A takes B's direction", 1.0, 1.0, true, false, true, -1.0, 1.0, false},
        {"both reversible stay reversible", 2.0, -1.0, true, true, true, 0.5, 1.0, true},
        {"irreversible with one sign", 1.0, 3.0, false, false, false, 1.0, 1.0, false},
    };
    for (const Merge_case& c : cases) {
        Stage stage({{{0, c.a_coefficient}, {1, c.b_coefficient}}, {{0, 1.0}}, {{1, 1.0}}},
                    {c.a_reversible, c.b_reversible});
        EXPECT_EQ(stage.merge(0, 1, 0), c.merged) << c.name;
        if (!c.merged) {
            EXPECT_EQ(stage.set.size(), 2u) << c.name;
            continue;
        }
        ASSERT_EQ(stage.set.size(), 1u) << c.name;
        const Reaction_combination& merged = stage.set.at(0);
        EXPECT_DOUBLE_EQ(merged.multiplier(0), c.a_multiplier) << c.name;
        EXPECT_DOUBLE_EQ(merged.multiplier(1), c.b_multiplier) << c.name;
        EXPECT_EQ(merged.reversible, c.reversible_after) << c.name;
        EXPECT_EQ(merged.species_reactions.count(0), 0u) << c.name;
        EXPECT_TRUE(stage.species_combinations[0].empty()) << c.name;
        EXPECT_EQ(stage.species_combinations.at(2).count(0), 1u) << c.name;
    }
}

TEST(NetCoefficient, CancellationBelowToleranceIsZero) {
    Stage stage({{{0, 1.0}, {1, -1.0}}, {{0, 1.0}}, {{1, 1.0}}}, {false, false});
    Reaction_combination c = stage.set.at(0);
    c.coefficients[1] = 1.0 - 1e-12;
    c.species_reactions[0].insert(1);
    Net_coefficient net = net_species_coefficient(c, 0);
    EXPECT_EQ(net.x, 0.0);
    EXPECT_FALSE(net.monotone);
    c.coefficients[1] = 0.5;
    EXPECT_DOUBLE_EQ(net_species_coefficient(c, 0).x, 0.5);
}

TEST(BasicRule, LastDeadCombinationGetsSourceReason) {
    // m = 0, d = 1: species 0 is made by a dead combination only.
    Stage stage({{{0, 1.0}}, {{0, -1.0}}}, {false});
    stage.set.at(0).reasons[1] = 1;
    EXPECT_FALSE(stage.basic(0));
    EXPECT_EQ(stage.set.at(0).reasons, (Reasons{{0, 1}, {1, 1}}));
}

TEST(BasicRule, SingleLiveCombination) {
    // m = 1: one producer of species 0 and nothing else.
    Stage one({{{0, 1.0}}, {{0, -1.0}}}, {false});
    EXPECT_TRUE(one.basic(0));
    EXPECT_EQ(one.set.at(0).reasons, (Reasons{{0, 1}}));

    // A merged combination whose terms for species 0 have both signs and do not cancel.
    Stage mixed({{{0, 2.0}, {1, -1.0}}, {{0, -1.0}, {1, 1.0}}}, {false, false});
    Reaction_combination& c = mixed.set.at(0);
    c.coefficients[1] = 1.0;
    c.species_reactions[0].insert(1);
    c.species_reactions[1].insert(1);
    mixed.set.erase(1);
    rebuild_species_index(mixed.set, mixed.species_combinations, mixed.combination_roles);
    EXPECT_TRUE(mixed.basic(0));
    EXPECT_EQ(mixed.set.at(0).reasons, (Reasons{{0, 2}}));
}

TEST(BasicRule, AllProducersIrreversible) {
    // Two irreversible producers of species 0, no consumer: both get reason (0, 0).
    Stage stage({{{0, 1.0}, {1, 2.0}}, {{0, -1.0}}, {{1, -1.0}}}, {false, false});
    EXPECT_FALSE(stage.basic(0));
    EXPECT_EQ(stage.set.at(0).reasons, (Reasons{{0, 0}}));
    EXPECT_EQ(stage.set.at(1).reasons, (Reasons{{0, 0}}));

    // A dead consumer passes its own reasons instead.
    Stage passed({{{0, 1.0}, {1, 2.0}, {2, -1.0}}, {{0, -1.0}}, {{1, -1.0}}, {{2, 1.0}}},
                 {false, false, false});
    passed.set.at(2).reasons[7] = 1;
    EXPECT_FALSE(passed.basic(0));
    EXPECT_EQ(passed.set.at(0).reasons, (Reasons{{7, 1}}));
    EXPECT_EQ(passed.set.at(1).reasons, (Reasons{{7, 1}}));
}

TEST(BasicRule, FixesTheDirectionOfTheOneReversible) {
    // Species 0: two irreversible producers and a reversible reaction that also makes it.
    Stage stage({{{0, 1.0}, {1, 1.0}, {2, 1.0}}, {{0, -1.0}}, {{1, -1.0}}, {{2, -1.0}}},
                {false, false, true});
    EXPECT_TRUE(stage.basic(0));
    EXPECT_FALSE(stage.set.at(2).reversible);
    EXPECT_DOUBLE_EQ(stage.set.at(2).multiplier(2), -1.0);
    EXPECT_TRUE(stage.set.at(2).reasons.empty());
}

TEST(BasicRule, GeneralRuleComparesTheSpeciesOwnCoefficient) {
    // Species 3: exchange 0 makes it; reaction 1 makes it from species 0; reactions 2 and 3 use it
    // up with species 1 and 2. Every lowest-keyed species is consumed (so comparing those would
    // pass), but a producer besides the exchange remains, so species 3 must stay.
    Stage stage({{{1, -1.0}}, {{2, -1.0}}, {{3, -1.0}}, {{0, 1.0}, {1, 1.0}, {2, -1.0}, {3, -1.0}}},
                {false, false, false, false});
    EXPECT_TRUE(stage.basic(3));
    EXPECT_EQ(stage.species_combinations.count(3), 1u);
    EXPECT_EQ(stage.set.count(0), 1u);
}

TEST(BasicRule, GeneralRuleTakesOutAFedSpecies) {
    // Species 2 is made by two exchanges (0, 1) and used up by reactions 2 and 3 alone.
    Stage stage({{{2, 1.0}}, {{3, 1.0}}, {{0, 1.0}, {1, 1.0}, {2, -1.0}, {3, -1.0}}},
                {false, false, false, false});
    EXPECT_TRUE(stage.basic(2));
    EXPECT_EQ(stage.species_combinations.count(2), 0u);
    EXPECT_EQ(stage.set.count(0), 0u);
    EXPECT_EQ(stage.set.count(1), 0u);
    EXPECT_EQ(stage.set.at(2).species_reactions.count(2), 0u);
    EXPECT_TRUE(stage.revived.empty());
}

TEST(BasicRule, TakingOutASpeciesDropsRoleMapsLeftEmpty) {
    // Species 0: exchanges 0 and 3 (reversible) feed reactions 1 and 2; the dead exchanges 4 and 5
    // touch species 0 alone, so taking it out leaves them with no role at all.
    Stage stage({{{0, 1.0}, {1, -1.0}, {2, -1.0}, {3, 1.0}, {4, -1.0}, {5, 1.0}}, {{1, 1.0}}, {{2, 1.0}}},
                {false, false, false, true, false, false});
    stage.set.at(4).reasons[9] = 1;
    stage.set.at(5).reasons[9] = 1;
    EXPECT_TRUE(stage.basic(0));
    EXPECT_EQ(stage.species_combinations.count(0), 0u);
    EXPECT_EQ(stage.revived, (std::set<int>{0, 3}));
    EXPECT_EQ(stage.combination_roles.size(), 2u); // 1 and 2, nothing empty
    for (const auto& entry : stage.combination_roles)
        EXPECT_FALSE(entry.second.empty()) << entry.first;
    // The next sweep groups by species sets; an empty one would be read for its lowest species.
    EXPECT_FALSE(build_spec_similar_groups(stage.set, stage.combination_roles, stage.species_combinations,
                                           stage.revived, false));
}

TEST(SpecSimilarGroups, TwoWayParallelsAreRevived) {
    // R0: A -> B and R1: B -> A run against each other; R2: A -> B twice over runs with R0.
    Stage two_way({{{0, -1.0}, {1, 1.0}}, {{0, 1.0}, {1, -1.0}}}, {false, false});
    EXPECT_TRUE(build_spec_similar_groups(two_way.set, two_way.combination_roles,
                                          two_way.species_combinations, two_way.revived, false));
    EXPECT_EQ(two_way.revived, (std::set<int>{0, 1}));
    EXPECT_TRUE(two_way.set.at(0).reversible);

    Stage one_way({{{0, -1.0}, {1, -2.0}}, {{0, 1.0}, {1, 2.0}}}, {false, false});
    EXPECT_TRUE(build_spec_similar_groups(one_way.set, one_way.combination_roles,
                                          one_way.species_combinations, one_way.revived, false));
    EXPECT_TRUE(one_way.revived.empty());
    EXPECT_EQ(one_way.set.size(), 1u);
    EXPECT_FALSE(one_way.set.at(0).reversible);

    // Revived reactions are never collected as dead.
    two_way.set.at(0).reasons[0] = 1;
    EXPECT_TRUE(collect_dead_reactions(two_way.set, two_way.revived).empty());
    EXPECT_EQ(collect_dead_reactions(two_way.set, {}).size(), 2u);
}

TEST(BasicInconsistencies, ChainToADeadEnd) {
    // EX: -> A, R1: A -> B, R2: B -> C: every reaction is dead, C the source of it.
    Stage stage({{{0, 1.0}, {1, -1.0}}, {{1, 1.0}, {2, -1.0}}, {{2, 1.0}}}, {false, false, false});
    find_basic_inconsistencies(stage.set, stage.revived, stage.combination_roles, stage.species_combinations,
                               false);
    std::map<int, Reasons> dead = collect_dead_reactions(stage.set, stage.revived);
    EXPECT_EQ(dead.size(), 3u);
    EXPECT_EQ(dead.at(2).count(2), 1u);
    EXPECT_TRUE(stage.combination_roles.empty());
    EXPECT_TRUE(stage.species_combinations.empty());
}

TEST(BasicInconsistencies, EmptiedSpeciesKeepTheFixpointSweeping) {
    // All irreversible. Merges in the first sweep leave species 1 and 4 without combinations; they
    // stay in the worklist, so a third sweep runs in which the dead combinations of species 0 share
    // their reasons and the merged 3 (with 0 and 4) also gets (3, 1).
    Stage stage({{{1, 2.0}, {2, -1.0}, {3, -2.0}},
                 {{0, -1.0}, {4, 1.0}},
                 {{0, -1.0}, {2, 1.0}, {4, 3.0}},
                 {{2, 3.0}},
                 {{0, 3.0}, {3, -3.0}},
                 {{3, 1.0}, {4, -1.0}}},
                {false, false, false, false, false});
    find_basic_inconsistencies(stage.set, stage.revived, stage.combination_roles, stage.species_combinations,
                               false);
    ASSERT_EQ(stage.set.size(), 3u);
    EXPECT_EQ(stage.set.at(3).coefficients.size(), 3u);
    EXPECT_EQ(stage.set.at(3).reasons, (Reasons{{2, 0}, {3, 1}}));
    EXPECT_EQ(stage.set.at(1).reasons, (Reasons{{2, 0}, {3, 1}}));
    EXPECT_EQ(stage.set.at(2).reasons, (Reasons{{2, 0}, {3, 1}}));
}

TEST(BasicRule, DeadCombinationsShareTheirReasons) {
    // Species 0 has only dead combinations: a producer, a consumer and a reversible one.
    Stage stage({{{0, 1.0}, {1, -1.0}, {2, 1.0}}, {{0, -1.0}}, {{1, 1.0}}, {{2, -1.0}}},
                {false, false, true});
    stage.set.at(0).reasons[10] = 1;
    stage.set.at(1).reasons[11] = 0;
    stage.set.at(2).reasons[12] = 2;
    EXPECT_FALSE(stage.basic(0));
    // Each reason reaches every combination that stands on the other side (the reversible one on both).
    const Reasons all{{10, 1}, {11, 0}, {12, 2}};
    EXPECT_EQ(stage.set.at(0).reasons, all);
    EXPECT_EQ(stage.set.at(1).reasons, all);
    EXPECT_EQ(stage.set.at(2).reasons, all);

    // Two dead combinations merge in the basic rule but not in the spreading rule.
    Stage two({{{0, 1.0}, {1, -1.0}}, {{0, -1.0}}, {{1, 1.0}}}, {false, false});
    two.set.at(0).reasons[10] = 1;
    two.set.at(1).reasons[11] = 1;
    EXPECT_FALSE(check_spread_rule(0, two.set, two.combination_roles, two.species_combinations));
    EXPECT_EQ(two.set.size(), 2u);
    EXPECT_FALSE(two.basic(0));
    ASSERT_EQ(two.set.size(), 1u);
    EXPECT_EQ(two.set.at(0).reasons, (Reasons{{10, 1}, {11, 1}}));
}
