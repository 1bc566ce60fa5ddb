/*
 * Checks that build_role_maps turns each sparse row entry into species-side and reaction-side
 * maps, each holding a code and a positive weight, and that it skips a NaN entry.
 */
#include "analysis/component_matrix.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BuildRoleMaps, CodesWeightsAndSkippedEntries) {
    // Row 0: -2 in column 0, +1 in column 1; row 1: NaN in column 0, +3 in column 2.
    std::vector<Sparse_row> matrix{{{0, -2.0}, {1, 1.0}}, {{0, std::nan("")}, {2, 3.0}}};
    Role_maps maps = build_role_maps(matrix, {false, true, false});
    ASSERT_EQ(maps.species.size(), 2u);
    EXPECT_EQ(maps.species[0][0].code, 0);
    EXPECT_DOUBLE_EQ(maps.species[0][0].weight, 2.0);
    EXPECT_EQ(maps.species[0][1].code, 3);
    // The NaN in column 0 is left out, so row 1 keeps only column 2 and reaction 0 keeps only row
    // 0.
    EXPECT_EQ(maps.species[1].size(), 1u);
    EXPECT_EQ(maps.species[1][2].code, 1);
    EXPECT_EQ(maps.reactions.size(), 3u);
    EXPECT_EQ(maps.reactions[0].size(), 1u);
    EXPECT_DOUBLE_EQ(maps.reactions[2][1].weight, 3.0);
}
