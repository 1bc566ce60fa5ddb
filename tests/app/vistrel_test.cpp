#include "analysis/network_builder.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string run_check(Vistrel& v, bool all_methods) {
    testing::internal::CaptureStdout();
    v.check_consistency(all_methods);
    return testing::internal::GetCapturedStdout();
}

std::vector<bool> bits(const std::string& text) {
    std::vector<bool> out;
    for (char c : text) {
        out.push_back(c == '1');
    }
    return out;
}

// R1: A -> B, R2: B <-> C (reversible), R3: C -> D + 2 B, R4: -> A.
void small_network(FBA_model& m) {
    add_reaction(m, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}}, true);
    add_reaction(m, "R3", {{"C", 1.0}}, {{"D", 1.0}, {"B", 2.0}});
    add_reaction(m, "R4", {}, {{"A", 1.0}});
}

} // namespace

TEST(VistrelCheck, SpeciesOnlyOrReactionsOnlyChangeNothing) {
    for (bool species_only : {true, false}) {
        Vistrel v;
        if (species_only) {
            add_species(*v.model, "A");
            v.model->species["A"].blocked = {true, false, true};
        } else {
            v.model->reactions["R"] = Reaction();
            v.model->reactions["R"].blocked = {true, false, true};
        }
        v.rebuild_network();
        v.shown.reaction_status = 3;
        const std::vector<bool> shown = v.shown.shown_blocked_elements;
        EXPECT_EQ(run_check(v, true), "");
        EXPECT_EQ(v.shown.shown_blocked_elements, shown);
        const auto& flags = species_only ? v.model->species["A"].blocked : v.model->reactions["R"].blocked;
        EXPECT_EQ(flags, (std::array<bool, 3>{true, false, true}));
    }
}

TEST(VistrelCheck, ShownFlagsFollowStatusAndStayInBounds) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(*v.model, "T", {}, {{"C", 1.0}});
    v.model->species["B"].hidden = true;
    v.rebuild_network();
    v.shown.reaction_status = 3;
    run_check(v, true);
    // Visible: reactions R, T; species A, C. Dynamic blocks R, A and (hidden) B.
    EXPECT_EQ(v.shown.shown_blocked_reactions, bits("10"));
    EXPECT_EQ(v.shown.shown_blocked_species, bits("10"));
    EXPECT_EQ(v.shown.shown_blocked_elements, bits("1010"));
    EXPECT_TRUE(v.model->species["B"].blocked[2]);

    v.shown.reaction_status = 0;
    run_check(v, true);
    EXPECT_EQ(v.shown.shown_blocked_elements, bits("0000"));

    // A model filled without a rebuild (as a failed load leaves it) has more records than
    // the visible counts: the shown flags keep the sizes of the last rebuild.
    v.shown.reaction_status = 3;
    for (int i = 0; i < 5; ++i) {
        add_reaction(*v.model, "X" + std::to_string(i), {{"Y" + std::to_string(i), 1.0}}, {});
    }
    run_check(v, true);
    EXPECT_EQ(v.shown.shown_blocked_reactions.size(), 2u);
    EXPECT_EQ(v.shown.shown_blocked_species.size(), 2u);
    EXPECT_EQ(v.shown.shown_blocked_elements.size(), 4u);
}

TEST(VistrelCheck, ReactionNamingMissingSpeciesIsSafe) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    v.model->reactions["R"].products["ghost"] = 1.0; // no species record
    v.rebuild_network();
    EXPECT_EQ(v.network.node_count, 3);
    run_check(v, true);
    EXPECT_EQ(v.check.blocked_sets[2].species, bits("11"));
}

TEST(VistrelRebuild, ReactionStatusChoosesShownFlags) {
    Vistrel v;
    small_network(*v.model);
    v.model->species["D"].hidden = true;
    // Per method, blocked: FBA R1 and A; Bidirectional R2 and D (hidden); Dynamic R4 and C.
    v.model->reactions["R1"].blocked[0] = true;
    v.model->species["A"].blocked[0] = true;
    v.model->reactions["R2"].blocked[1] = true;
    v.model->species["D"].blocked[1] = true;
    v.model->reactions["R4"].blocked[2] = true;
    v.model->species["C"].blocked[2] = true;
    v.rebuild_network();
    EXPECT_EQ(v.shown.shown_blocked_elements, bits("0000000")); // status 0 at construction

    struct Case {
        int id;
        int status_after;
        const char* elements;
    };
    const Case cases[] = {{1, 1, "1000100"}, {2, 2, "0100000"}, {3, 3, "0001001"},
                          {4, 3, "0001001"}, {0, 0, "0000000"}, {4, 0, "0000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        v.redraw = false;
        std::string reply;
        Vistrel::on_reaction_status(&v, c.id, &reply);
        EXPECT_EQ(v.shown.reaction_status, c.status_after);
        EXPECT_EQ(v.shown.shown_blocked_elements, bits(c.elements));
        EXPECT_EQ(v.shown.shown_blocked_reactions.size(), 4u);
        EXPECT_EQ(v.shown.shown_blocked_species.size(), 3u);
        EXPECT_TRUE(v.redraw);
    }
    // A rebuild shows the chosen method again for the new numbering.
    Vistrel::on_reaction_status(&v, 1, nullptr);
    v.model->reactions["R1"].hidden = true;
    v.rebuild_network();
    EXPECT_EQ(v.shown.shown_blocked_elements, bits("000100"));
}

TEST(VistrelRebuild, RefillsBlockedSetsOfHiddenRecords) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(*v.model, "R2", {{"H", 1.0}}, {{"C", 1.0}});
    add_species(*v.model, "L");
    v.model->species["H"].hidden = true;
    v.model->species["H"].blocked = {false, true, false};
    v.rebuild_network();
    // Blocked sets cover hidden records too, in map order: A B C H L.
    EXPECT_EQ(v.check.blocked_sets[1].species, bits("00010"));
    EXPECT_EQ(v.check.blocked_sets[1].reactions, bits("00"));
}

TEST(VistrelCheck, ResetsRebuildCountAndLeavesRedrawAlone) {
    Vistrel v;
    // R1 feeds B, which nothing uses; R2 and EX_C carry A away.
    add_reaction(*v.model, "EX_A", {}, {{"A", 1.0}});
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(*v.model, "R2", {{"A", 1.0}}, {{"C", 1.0}});
    add_reaction(*v.model, "EX_C", {{"C", 1.0}}, {});
    v.rebuild_network();
    v.rebuild_network();
    EXPECT_EQ(v.selection.rebuilds_since_check, 2);
    v.shown.reaction_status = status_fba;
    v.redraw = false;
    run_check(v, true);
    EXPECT_EQ(v.selection.rebuilds_since_check, 0);
    EXPECT_FALSE(v.redraw);
    // Elements: EX_A EX_C R1 R2, then A B C.
    EXPECT_EQ(v.shown.shown_blocked_elements, bits("0010010"));
}

TEST(VistrelModel, ResetReplacesTheModelAndClearsTheSelection) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {});
    v.selection.searched = 1;
    v.selection.selected = 0;
    v.selection.hovered = 2;
    EXPECT_EQ(v.reset_model(), 0);
    ASSERT_NE(v.model, nullptr);
    EXPECT_TRUE(v.model->is_empty());
    EXPECT_EQ(v.model->current_step, -1);
    EXPECT_EQ(v.selection.searched, -1);
    EXPECT_EQ(v.selection.selected, -1);
    EXPECT_EQ(v.selection.hovered, -1);
}
