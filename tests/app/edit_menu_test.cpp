/*
 * Tests the window's purge and edit menu handlers against a small model. Each purge entry removes
 * one class of species or reactions, the test counts the undo steps it leaves, and edit entry 0
 * undoes them one at a time. purge_model builds the fixture, and species_ids and reaction_ids
 * flatten the model into space-joined id strings to compare with expected text. Further tests
 * check that recalculation entries set blocked flags, that unknown ids do nothing, and that an
 * exception from a consistency pass inside Loading_animation ends only that job.
 */
#include "edit_test_model.h"

#include "analysis/check_consistency.h"
#include "app/loading_animation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Compartments c "cytosol", bnd "boundary", ext "Extracellular". A_b and D_e end in the patterns;
// B sits in the boundary compartment, E in the extracellular one; F_est only contains "_e".
// O takes part in nothing and R5 has no species.
void purge_model(FBA_model& m) {
    m.compartments["c"] = Compartment{"cytosol", ""};
    m.compartments["bnd"] = Compartment{"boundary", ""};
    m.compartments["ext"] = Compartment{"Extracellular", ""};
    add_reaction(m, "R1", {{"A_b", 1.0}}, {{"C", 1.0}});
    add_reaction(m, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    add_reaction(m, "R3", {{"C", 1.0}}, {{"D_e", 1.0}});
    add_reaction(m, "R4", {{"C", 1.0}}, {{"E", 1.0}, {"F_est", 1.0}});
    m.reactions["R5"] = Reaction();
    add_species(m, "O");
    m.species["B"].compartment = "bnd";
    m.species["E"].compartment = "ext";
    // Each species gets its own position (x, x squared) in id order: (0,0), (1,1), (2,4) and so
    // on.
    double x = 0.0;
    for (auto& entry : m.species) {
        entry.second.position = {x, x * x};
        x += 1.0;
    }
}

// The expected strings are in sorted order, so they rely on the model's maps iterating by id.
std::string species_ids(const FBA_model& m) {
    std::string out;
    for (const auto& entry : m.species) {
        out += entry.first + " ";
    }
    return out;
}

std::string reaction_ids(const FBA_model& m) {
    std::string out;
    for (const auto& entry : m.reactions) {
        out += entry.first + " ";
    }
    return out;
}

// redraw is cleared after setup so a test can tell whether a handler asked for a redraw.
struct Loaded : testing::Test {
    Vistrel v;
    void SetUp() override {
        purge_model(*v.model);
        v.rebuild_network();
        v.redraw = false;
    }
};

} // namespace

TEST_F(Loaded, EveryPurgeEntryRemovesItsClassAsItsSteps) {
    struct Case {
        int id;
        int steps;
        const char* species_left;
        const char* reactions_left;
    };
    // Entry 0 removes A_b by pattern and B by compartment as two steps, and entry 1 does the same
    // for D_e and E. Entry 2 removes the unused O, entry 3 removes the empty R5, and entry 4
    // removes both in one step.
    const Case cases[] = {
        {0, 2, "C D_e E F_est O ", "R1 R2 R3 R4 R5 "},     {1, 2, "A_b B C F_est O ", "R1 R2 R3 R4 R5 "},
        {2, 1, "A_b B C D_e E F_est ", "R1 R2 R3 R4 R5 "}, {3, 1, "A_b B C D_e E F_est O ", "R1 R2 R3 R4 "},
        {4, 1, "A_b B C D_e E F_est ", "R1 R2 R3 R4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Vistrel fresh;
        purge_model(*fresh.model);
        fresh.rebuild_network();
        const std::string species_before = species_ids(*fresh.model);
        Vistrel::on_purge_menu(&fresh, c.id, nullptr);
        EXPECT_EQ(species_ids(*fresh.model), c.species_left);
        EXPECT_EQ(reaction_ids(*fresh.model), c.reactions_left);
        // current_step is -1 with no history and rises by one per step, so a two-step purge leaves
        // it at 1.
        EXPECT_EQ(fresh.model->current_step, c.steps - 1);
        EXPECT_TRUE(fresh.redraw);
        // The network is rebuilt after a purge: one node per remaining species and reaction.
        EXPECT_EQ(fresh.network.node_count,
                  static_cast<int>(fresh.model->species.size() + fresh.model->reactions.size()));
        // Undoing every step the purge left restores the full model and empties the history.
        for (int i = 0; i < c.steps; ++i) {
            Vistrel::on_edit_menu(&fresh, 0, nullptr);
        }
        EXPECT_EQ(species_ids(*fresh.model), species_before);
        EXPECT_EQ(reaction_ids(*fresh.model), "R1 R2 R3 R4 R5 ");
        EXPECT_EQ(fresh.model->current_step, -1);
    }
}

TEST_F(Loaded, BoundaryPurgeUndoesOneGroupAtATime) {
    Vistrel::on_purge_menu(&v, 0, nullptr);
    // The removals strip the species out of their reactions, which stay.
    EXPECT_TRUE(v.model->reactions["R1"].reactants.empty());
    // The last group removed (B, by compartment) comes back first; edit entry 1 then redoes it.
    Vistrel::on_edit_menu(&v, 0, nullptr);
    EXPECT_EQ(species_ids(*v.model), "B C D_e E F_est O ");
    EXPECT_EQ(v.model->reactions["R2"].reactants.count("B"), 1u);
    Vistrel::on_edit_menu(&v, 1, nullptr);
    EXPECT_EQ(species_ids(*v.model), "C D_e E F_est O ");
}

TEST_F(Loaded, BlockedPurgeFollowsTheReactionStatus) {
    v.model->reactions["R3"].blocked[1] = true;
    v.model->species["F_est"].blocked[1] = true;
    // Entry 6 acts only when reaction_status is 2. With 0 or 1 it records no step, and with 0 it
    // also asks for no redraw.
    v.shown.reaction_status = 0;
    Vistrel::on_purge_menu(&v, 6, nullptr);
    EXPECT_EQ(v.model->current_step, -1);
    EXPECT_FALSE(v.redraw);

    v.shown.reaction_status = 1; // FBA flagged nothing
    Vistrel::on_purge_menu(&v, 6, nullptr);
    EXPECT_EQ(v.model->current_step, -1);

    v.shown.reaction_status = 2;
    Vistrel::on_purge_menu(&v, 6, nullptr);
    // R3 is flagged blocked, and R4 is removed because it names the blocked F_est; the whole purge
    // is one step.
    EXPECT_EQ(reaction_ids(*v.model), "R1 R2 R5 "); // R4 goes with F_est
    EXPECT_EQ(v.model->species.count("F_est"), 0u);
    EXPECT_EQ(v.model->current_step, 0);
    Vistrel::on_edit_menu(&v, 0, nullptr);
    EXPECT_EQ(reaction_ids(*v.model), "R1 R2 R3 R4 R5 ");
}

TEST_F(Loaded, DeleteSelectedTakesReactionsSpeciesAndCompartments) {
    v.selection.selected = -1;
    Vistrel::on_purge_menu(&v, 5, nullptr);
    EXPECT_EQ(v.model->current_step, -1);
    EXPECT_FALSE(v.redraw);

    v.selection.selected = element_of(v, "C");
    Vistrel::on_purge_menu(&v, 5, nullptr);
    // Deleting species C also removes R1 to R4, which each name it; R5 names no species and stays.
    EXPECT_EQ(reaction_ids(*v.model), "R5 ");
    EXPECT_EQ(v.model->species.count("C"), 0u);
    EXPECT_EQ(v.selection.selected, -1);
    EXPECT_TRUE(v.redraw);
    Vistrel::on_edit_menu(&v, 0, nullptr);
    EXPECT_EQ(reaction_ids(*v.model), "R1 R2 R3 R4 R5 ");

    v.selection.selected = element_of(v, "R2");
    v.delete_selected();
    EXPECT_EQ(reaction_ids(*v.model), "R1 R3 R4 R5 ");
    EXPECT_EQ(v.model->species.count("B"), 1u);

    ASSERT_GT(v.network.outlines.count("c"), 0u);
    const int k = static_cast<int>(std::distance(v.network.outlines.begin(), v.network.outlines.find("c")));
    // A compartment is selected as -2 minus its position among the outlines, so the first outline
    // is -2.
    v.selection.selected = -2 - k;
    v.delete_selected();
    EXPECT_EQ(v.model->compartments.count("c"), 0u);
    // Deleting a compartment leaves its species, with their compartment cleared; undo sets it
    // back.
    EXPECT_EQ(v.model->species["C"].compartment, "");
    Vistrel::on_edit_menu(&v, 0, nullptr);
    EXPECT_EQ(v.model->species["C"].compartment, "c");
}

TEST(EditMenu, EmptyModelAndUnknownIds) {
    Vistrel v;
    for (int id = 0; id <= 6; ++id) {
        Vistrel::on_purge_menu(&v, id, nullptr);
    }
    EXPECT_FALSE(v.redraw);
    // Entries 2 to 4 redraw even on an empty model, where the check finds no reactions.
    for (int id : {2, 3, 4}) {
        v.redraw = false;
        Vistrel::on_edit_menu(&v, id, nullptr);
        EXPECT_TRUE(v.redraw);
        EXPECT_EQ(v.check.check_reactions, 0);
    }
    v.redraw = false;
    Vistrel::on_edit_menu(&v, 5, nullptr);
    // Ids 5 and -1 match no entry and ask for no redraw.
    Vistrel::on_edit_menu(&v, -1, nullptr);
    EXPECT_FALSE(v.redraw);
    Vistrel::on_edit_menu(&v, 0, nullptr); // nothing to undo: still a refresh
    EXPECT_TRUE(v.redraw);
    EXPECT_EQ(v.model->current_step, -1);
}

TEST(EditMenu, RecalculationsRunTheirMethods) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {{"B", 1.0}}); // nothing makes A
    v.rebuild_network();
    testing::internal::CaptureStdout();
    Vistrel::on_edit_menu(&v, 4, nullptr);
    testing::internal::GetCapturedStdout();
    // Entry 4 flags R as blocked in slot 0 because nothing produces A; slot 2 is set only once
    // entry 3 runs.
    EXPECT_TRUE(v.model->reactions["R"].blocked[0]);
    EXPECT_FALSE(v.model->reactions["R"].blocked[2]);
    testing::internal::CaptureStdout();
    Vistrel::on_edit_menu(&v, 3, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(v.model->reactions["R"].blocked[2]);
}

namespace {

void throw_in_bidirectional_pass(int method) {
    // Only the bidirectional pass throws, so the other check passes run normally.
    if (method == method_bidirectional) {
        throw std::runtime_error("no memory left");
    }
}

} // namespace

TEST(EditMenu, RecalcWithAPassThatThrowsEndsOnlyTheJob) {
    Vistrel v;
    add_reaction(*v.model, "R", {{"A", 1.0}}, {{"B", 1.0}});
    v.rebuild_network();
    // As "Recalc all" runs it in a window: the animation's worker catches what the job throws.
    set_check_pass_hook(throw_in_bidirectional_pass);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The exception must come out as one line on stderr, and the test must not crash.
    Loading_animation(nullptr, nullptr, 100.0, 50.0, 50.0, [&v] { v.check_consistency(true); });
    const std::string errors = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    set_check_pass_hook(nullptr);
    EXPECT_EQ(errors, "\nError: the job stopped: no memory left\n");

    testing::internal::CaptureStdout();
    // With the hook cleared, the same model recalculates normally, so the failed job left nothing
    // broken.
    Vistrel::on_edit_menu(&v, 3, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(v.model->reactions["R"].blocked[2]);
}
