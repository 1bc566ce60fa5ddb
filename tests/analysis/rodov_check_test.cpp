/*
 * Checks Checked_model::check_consistency on hand-built networks: the exact console text, the FBA
 * and Bidirectional blocked sets as bit strings in reaction id order, and the error-tracing data
 * in trace. Console_case rows bundle a builder, expected bits and expected output for one
 * table-driven test; the other tests read trace nodes numbered reactions first, then species, each
 * in id order.
 */
#include "checked_model.h"
#include "network_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In the tests shown, false prints only the FBA line, while true adds the Bidirectional and
// Dynamic lines.
std::string run_check(Checked_model& v, bool all_methods) {
    testing::internal::CaptureStdout();
    v.check_consistency(all_methods);
    return testing::internal::GetCapturedStdout();
}

std::string bits(const std::vector<bool>& flags) {
    // '1' marks a blocked reaction.
    std::string out;
    for (bool flag : flags)
        out += flag ? '1' : '0';
    return out;
}

// R1: A -> B, R2: B -> C, R3: C -> A, R4: A + B + C -> ; with a prefix for a second copy.
void add_cycle_with_drain(FBA_model& m, const std::string& p) {
    add_reaction(m, p + "R1", {{p + "A", 1.0}}, {{p + "B", 1.0}});
    add_reaction(m, p + "R2", {{p + "B", 1.0}}, {{p + "C", 1.0}});
    add_reaction(m, p + "R3", {{p + "C", 1.0}}, {{p + "A", 1.0}});
    add_reaction(m, p + "R4", {{p + "A", 1.0}, {p + "B", 1.0}, {p + "C", 1.0}}, {});
}

// fba and bidir hold one character per reaction, '1' for blocked.
struct Console_case {
    const char* name;
    void (*build)(FBA_model&);
    const char* fba;   // blocked reactions of the FBA pass, in id order
    const char* bidir; // of the Bidirectional pass
    const char* output;
};

const Console_case console_cases[] = {
    {"chain to a dead end",
     [](FBA_model& m) {
         // C has no consumer, so no flux can pass along the chain and every reaction is blocked in
         // both passes.
         add_reaction(m, "EX_A", {}, {{"A", 1.0}});
         add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}});
     },
     "111", "111",
     "\n3 (uni: 3 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 0(0) iterations!\n"
     "3 reactions found blocked by the Bidirectional RodovUreruz method in 0(0) iterations!\n"
     "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"two uptakes into one species",
     [](FBA_model& m) {
         // B has no consumer, so the FBA pass blocks all four; the Bidirectional 0000 matches flux
         // through EX_A and R1 forward, then back through R2 and EX_C.
         add_reaction(m, "EX_A", {}, {{"A", 1.0}});
         add_reaction(m, "EX_C", {}, {{"C", 1.0}});
         add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R2", {{"C", 1.0}}, {{"B", 1.0}});
     },
     "1111", "0000",
     "\n4 (uni: 4 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 0(0) iterations!\n"
     "0 reactions found blocked by the Bidirectional RodovUreruz method in 0(0) iterations!\n"
     "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"stoichiometry",
     [](FBA_model& m) {
         // R1 then R2 turns one A into two, and run backward they consume A; A has no other
         // reaction, so only zero flux balances it.
         add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R2", {{"B", 1.0}}, {{"A", 2.0}});
     },
     "11", "11",
     "\n2 (uni: 2 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 0(0) iterations!\n"
     "2 reactions found blocked by the Bidirectional RodovUreruz method in 0(0) iterations!\n"
     "0 reactions and 0 species found blocked by the Dynamic method!\n"},
    {"cycle with a drain", [](FBA_model& m) { add_cycle_with_drain(m, ""); }, "0001", "0001",
     "\n1 (uni: 1 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 3(3) iterations!\n"
     "1 reactions found blocked by the Bidirectional RodovUreruz method in 4(4) iterations!\n"
     "4 reactions and 3 species found blocked by the Dynamic method!\n"},
    {"unexplained by any source",
     // Only the solver proves these dead, and no live reaction is left to hold an error source.
     [](FBA_model& m) {
         // No species here has an uptake or a drain, yet the expected Bidirectional result 0000
         // finds all four alive while the FBA pass blocks them all.
         add_reaction(m, "R0", {{"A", 1.0}, {"C", 1.0}}, {{"B", 1.0}});
         add_reaction(m, "R1", {{"B", 1.0}, {"C", 1.0}}, {});
         add_reaction(m, "R2", {{"A", 1.0}}, {{"A", 1.0}, {"C", 1.0}});
         add_reaction(m, "R3", {{"C", 1.0}}, {{"A", 1.0}, {"B", 1.0}});
     },
     "1111", "0000",
     "\n4 (uni: 4 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 3(3) iterations!\n"
     "(NB! The inconsitency sources for 4 of these reactions could not be found!)\n"
     "0 reactions found blocked by the Bidirectional RodovUreruz method in 6(6) iterations!\n"
     "0 reactions and 0 species found blocked by the Dynamic method!\n"},
};

} // namespace

TEST(RodovCheck, ConsoleLinesAndBlockedSets) {
    for (const Console_case& c : console_cases) {
        Checked_model v;
        c.build(v.model);
        EXPECT_EQ(run_check(v, true), c.output) << c.name;
        EXPECT_EQ(bits(v.check.blocked_sets[0].reactions), c.fba) << c.name;
        EXPECT_EQ(bits(v.check.blocked_sets[1].reactions), c.bidir) << c.name;
    }
}

TEST(RodovCheck, ChainErrorsNameTheDeadEnd) {
    Checked_model v;
    add_reaction(v.model, "EX_A", {}, {{"A", 1.0}});
    add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(v.model, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    // With all_methods false only the FBA pass and its error tracing run.
    run_check(v, false);
    // Nodes: EX_A 0, R1 1, R2 2, A 3, B 4, C 5. C is made by R2 alone: a source error.
    std::set<std::pair<int, int>> source{{5, 1}};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(v.trace.reaction_errors[r], source) << r;
    ASSERT_EQ(v.trace.species_cycles.count(5), 1u);
    EXPECT_EQ(v.trace.species_cycles[5].type, 1);
    // For node 2, reaction R2, the species cycle of C records (5, -1).
    EXPECT_EQ(v.trace.species_cycles[5].reactions[2], std::make_pair(5, -1));
    // The module for node 5 splits the reaction nodes {0, 1, 2} from the species nodes {3, 4, 5}.
    EXPECT_EQ(v.trace.error_modules[5], (Node_sets{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_TRUE(v.trace.error_source_types.empty());
    EXPECT_EQ(v.traced, 1);
}

TEST(RodovCheck, CyclesAndSourcesNumberedAcrossComponents) {
    Checked_model v;
    // The prefix "Z" sorts after the unprefixed ids, which gives the node numbers listed below.
    add_cycle_with_drain(v.model, "");
    add_cycle_with_drain(v.model, "Z");
    std::string output = run_check(v, false);
    EXPECT_EQ(output, "\n2 (uni: 2 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 6(3) "
                      "iterations!\n");
    // Nodes: R1-R4 0-3, ZR1-ZR4 4-7, A B C 8-10, ZA ZB ZC 11-13.
    EXPECT_EQ(v.trace.error_source_types, (std::map<int, int>{{2, 2}, {3, 2}}));
    // One error group per copy, holding the cycle's reaction nodes and its species nodes.
    EXPECT_EQ(v.trace.error_groups[2], (Node_sets{{0, 1, 2}, {8, 9, 10}}));
    EXPECT_EQ(v.trace.error_groups[3], (Node_sets{{4, 5, 6}, {11, 12, 13}}));
    // Cycle ids are negative, -1 for the first copy and -2 for the second, and each module's first
    // set holds that copy's drain; last_cycle_id ends at the lowest id used.
    EXPECT_EQ(v.trace.error_modules[-1].first, (std::set<int>{3}));
    EXPECT_EQ(v.trace.error_modules[-2].first, (std::set<int>{7}));
    EXPECT_EQ(v.trace.last_cycle_id, -2);
    // R4 is explained by the species tying its cycle to source 2, each as a cycle and as a source.
    std::set<std::pair<int, int>> r4{{8, 1}, {8, 3}, {9, 1}, {9, 3}, {10, 1}, {10, 3}};
    EXPECT_EQ(v.trace.reaction_errors[3], r4);
    // For R4, node 3, species A pairs cycle -1 with source 2; in the Z copy, ZA pairs cycle -2
    // with source 3.
    EXPECT_EQ(v.trace.species_cycles[8].reactions[3], std::make_pair(-1, 2));
    EXPECT_EQ(v.trace.species_cycles[11].reactions[7], std::make_pair(-2, 3));
    EXPECT_EQ(v.traced, 2);
}

TEST(RodovCheck, BidirectionalPassLeavesErrorTracingAlone) {
    Checked_model fba_only;
    Checked_model all;
    for (Checked_model* v : {&fba_only, &all}) {
        add_cycle_with_drain(v->model, "");
        // D appears in no other reaction, so EX_D is blocked in both passes.
        add_reaction(v->model, "EX_D", {}, {{"D", 1.0}});
    }
    run_check(fba_only, false);
    // The Bidirectional pass adds a blocked set, but every traced map must match the FBA-only run.
    run_check(all, true);
    EXPECT_EQ(bits(all.check.blocked_sets[1].reactions), "10001"); // EX_D, R1-R4
    EXPECT_EQ(all.trace.reaction_errors, fba_only.trace.reaction_errors);
    EXPECT_EQ(all.trace.error_modules, fba_only.trace.error_modules);
    EXPECT_EQ(all.trace.error_groups, fba_only.trace.error_groups);
    EXPECT_EQ(all.trace.error_source_types, fba_only.trace.error_source_types);
    EXPECT_EQ(all.trace.last_cycle_id, fba_only.trace.last_cycle_id);
}

TEST(RodovCheck, AllZeroReactionIsNeverBlocked) {
    Checked_model v;
    add_reaction(v.model, "EX_A", {}, {{"A", 1.0}});
    // Both coefficients are zero, so R0 changes no species.
    add_reaction(v.model, "R0", {{"A", 0.0}}, {{"B", 0.0}});
    std::string output = run_check(v, true);
    EXPECT_EQ(bits(v.check.blocked_sets[0].reactions), "10");
    EXPECT_EQ(bits(v.check.blocked_sets[1].reactions), "10");
    // find returns the position of "iterations!", and adding 12 keeps its 11 characters plus the
    // newline.
    EXPECT_EQ(
        output.substr(0, output.find("iterations!") + 12),
        "\n1 (uni: 1 bidir: 0) reactions found blocked by the FBA RodovUreruz method in 0(0) iterations!\n");
}
