/*
 * Tests FBA_model's emptiness check, its counting of visible records, the copying of per-record
 * flags into a list of visible records only, and the order std::map gives string ids.
 */
#include "model/fba_model.h"

#include <gtest/gtest.h>

TEST(FbaModel, EmptyIgnoresCompartments) {
    FBA_model model;
    EXPECT_TRUE(model.is_empty());
    model.compartments["c"] = Compartment{"cytosol", ""};
    EXPECT_TRUE(model.is_empty());
    model.species["A"] = Species{};
    EXPECT_FALSE(model.is_empty());
}

TEST(FbaModel, CompactSkipsHiddenRecords) {
    FBA_model model;
    model.reactions["a"] = Reaction{};
    model.reactions["b"] = Reaction{};
    model.reactions["c"] = Reaction{};
    model.reactions["b"].hidden = true;
    EXPECT_EQ(model.count_visible_reactions(), 2);

    std::vector<bool> out(2, false);
    // Input flags follow all reactions in id order a, b, c. Since b is hidden, its flag is dropped
    // and the flags of a and c fill out's two slots.
    model.compact_reaction_flags(out, {true, false, true});
    EXPECT_EQ(out, (std::vector<bool>{true, true}));
    model.compact_reaction_flags(out, {false, true, false});
    EXPECT_EQ(out, (std::vector<bool>{false, false}));
}

TEST(FbaModel, CompactLeavesBitsPastVisibleCount) {
    FBA_model model;
    model.species["x"].hidden = true;
    model.species["y"].hidden = true;
    EXPECT_EQ(model.count_visible_species(), 0);
    std::vector<bool> out{true, false, true};
    // With no visible species nothing is copied, so entries of out past the visible count, here
    // all three, keep their values.
    model.compact_species_flags(out, {false, true});
    EXPECT_EQ(out, (std::vector<bool>{true, false, true}));
}

TEST(FbaModel, MapOrderIsUnsignedBytewise) {
    std::map<std::string, Reaction> reactions;
    for (const char* id : {"R2", "r1", "R10", "R", "R1", "\xc3\xa9"}) {
        reactions[id] = Reaction{};
    }
    std::vector<std::string> order;
    for (const auto& entry : reactions) {
        order.push_back(entry.first);
    }
    // std::string compares characters as unsigned char, so the two-byte UTF-8 id sorts after every
    // ASCII id. Digits compare one at a time, which puts R10 before R2.
    EXPECT_EQ(order, (std::vector<std::string>{"R", "R1", "R10", "R2", "r1", "\xc3\xa9"}));
}
