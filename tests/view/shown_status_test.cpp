/*
 * Checks that show_reaction_status turns blocked flags kept per model record into bits per visible
 * network element, for the status it is given. A flag survives only where its record is visible,
 * and the element bits are the reaction bits followed by the species bits, in the network's
 * element order.
 */
#include "analysis/network_builder.h"
#include "network_fixture.h"
#include "view/shown_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<bool> bits(const std::string& text) {
    std::vector<bool> out;
    for (char c : text) {
        out.push_back(c == '1');
    }
    return out;
}

} // namespace

TEST(ShownStatus, CompactsTheChosenMethodOverVisibleElements) {
    Network_fixture v;
    add_reaction(v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(v.model, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    v.model.reactions["R1"].hidden = true;
    v.model.species["B"].hidden = true;
    v.rebuild();
    // Flags over every record: reactions R1 R2, species A B C; visible R2, A, C.
    const std::vector<bool> reactions = bits("11");
    const std::vector<bool> species = bits("011");
    Shown_status shown;
    show_reaction_status(v.model, v.network, status_dynamic, reactions, species, shown);
    EXPECT_EQ(shown.reaction_status, status_dynamic);
    // R1 is hidden, so only R2's flag is left of "11".
    EXPECT_EQ(shown.shown_blocked_reactions, bits("1"));
    // The species flags 0, 1, 1 for A, B and C lose hidden B's middle bit, leaving A 0 and C 1.
    EXPECT_EQ(shown.shown_blocked_species, bits("01"));
    EXPECT_EQ(shown.shown_blocked_elements, bits("101"));

    // An unknown status keeps both the bits and the status.
    show_reaction_status(v.model, v.network, 7, {}, {}, shown);
    EXPECT_EQ(shown.reaction_status, status_dynamic);
    EXPECT_EQ(shown.shown_blocked_elements, bits("101"));

    // status_always_on marks no element as blocked, even with empty flag lists.
    show_reaction_status(v.model, v.network, status_always_on, {}, {}, shown);
    EXPECT_EQ(shown.reaction_status, status_always_on);
    EXPECT_EQ(shown.shown_blocked_elements, bits("000"));
}
