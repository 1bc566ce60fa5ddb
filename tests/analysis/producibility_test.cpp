/*
 * Tests species_producibility_lp on tiny programmes written as (reaction, species, signed
 * coefficient) triples. roles_of turns the triples into a species-by-reaction sparse matrix and
 * then into role maps, and each test compares the per-species map returned for a direction with
 * the count the call writes back.
 */
#include "analysis/producibility.h"

#include <gtest/gtest.h>

namespace {

// Role maps from (reaction, species, signed coefficient) triples and per-reaction reversibility.
Role_maps roles_of(const std::vector<std::tuple<int, int, double>>& entries,
                   const std::vector<bool>& reversible) {
    std::vector<Sparse_row> matrix;
    for (const auto& e : entries) {
        // The species index is the matrix row, so the matrix grows to cover the largest species
        // seen; rows with no entries stay empty.
        const int row = std::get<1>(e);
        if (static_cast<int>(matrix.size()) <= row) {
            matrix.resize(row + 1);
        }
        // Each row entry pairs the reaction index with its signed coefficient.
        matrix[row].emplace_back(std::get<0>(e), std::get<2>(e));
    }
    return build_role_maps(matrix, reversible);
}

std::map<int, bool> producible(const Role_maps& maps, int direction, int& count) {
    return species_producibility_lp(maps.reactions, maps.species, direction, count);
}

} // namespace

TEST(SpeciesProducibility, UnequalYieldsAreBothProducible) {
    // S: -> A + 3B. The single programme drains A at 1/3 only; it is still made.
    Role_maps maps = roles_of({{0, 0, 1.0}, {0, 1, 3.0}}, {false});
    // count starts at -1 so the test also shows that the call overwrote it.
    int count = -1;
    EXPECT_EQ(producible(maps, -1, count), (std::map<int, bool>{{0, true}, {1, true}}));
    EXPECT_EQ(count, 0);
}

TEST(SpeciesProducibility, DirectionMirrorsOnlyFromTwo) {
    // R0: -> A, R1: A -> B.
    Role_maps maps = roles_of({{0, 0, 1.0}, {1, 0, -1.0}, {1, 1, 1.0}}, {false, false});
    int count = -1;
    const std::map<int, bool> all{{0, true}, {1, true}};
    EXPECT_EQ(producible(maps, -1, count), all);
    EXPECT_EQ(producible(maps, 1, count), all);
    // In every case shown, count equals the number of species reported false: 0 in the first test,
    // 2 here and for the closed reaction.
    EXPECT_EQ(producible(maps, 2, count), (std::map<int, bool>{{0, false}, {1, false}}));
    EXPECT_EQ(count, 2);
}

TEST(SpeciesProducibility, ClosedReactionProducesNothing) {
    // A -> B has no source either way round, so both reversibilities must leave A and B
    // unproducible.
    for (bool reversible : {false, true}) {
        Role_maps maps = roles_of({{0, 0, -1.0}, {0, 1, 1.0}}, {reversible});
        int count = -1;
        EXPECT_EQ(producible(maps, -1, count), (std::map<int, bool>{{0, false}, {1, false}}));
        EXPECT_EQ(count, 2);
    }
}

TEST(SpeciesProducibility, EmptyProgrammeGivesEmptyResult) {
    int count = -1;
    EXPECT_TRUE(species_producibility_lp({}, {}, -1, count).empty());
    EXPECT_EQ(count, 0);
}
