/*
 * Compares the blocked-reaction sets that Checked_model::check_consistency finds with independent
 * answers on seeded random networks. Both passes are checked against reference_blocked, and the
 * Bidirectional pass is also checked against an exact rule built from matrix rank modulo a prime.
 * A failure reports the seed, one expected/found pair per reaction and the network as text, and
 * each seed loop stops after three failures.
 */
#include "checked_model.h"
#include "flux_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

namespace {

// Seeded networks of 5-15 species: random reversibility, exchanges and integer coefficients.
// smallest: 0 for integer coefficients, else the smallest coefficient of a table of binary-exact ones.
FBA_model random_network(unsigned seed, int dense, double smallest = 0.0) {
    // The seed fixes the whole network, so a seed printed in a failure rebuilds the same model.
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // When smallest is positive, coefficients come from this table, which includes 0.0, so a
    // species can appear with coefficient zero.
    const double small[] = {smallest, 0.125, 0.5, 1.5, 3.0, 0.0};
    // Without smallest, coefficients are the whole numbers 1 to 3.
    auto coefficient = [&]() { return smallest > 0 ? small[pick(0, 5)] : static_cast<double>(pick(1, 3)); };
    FBA_model model;
    int n_species = pick(5, 15);
    // Example: 10 species with dense 1 give between 6 and 10 + 5 + 10 = 25 reactions.
    int n_reactions = pick(n_species / 2 + 1, n_species + 5 + dense * n_species);
    char id[16];
    for (int s = 0; s < n_species; ++s) {
        // Zero-padded two-digit ids keep map order equal to numeric order, which the bit strings
        // and describe follow.
        std::snprintf(id, sizeof id, "S%02d", s);
        model.species[id].compartment = "c";
    }
    for (int r = 0; r < n_reactions; ++r) {
        std::snprintf(id, sizeof id, "R%02d", r);
        Reaction& reaction = model.reactions[id];
        // Reversible with chance one in three.
        reaction.reversible = pick(0, 2) == 0;
        // Each kind has chance one in six; kinds 2 to 5 all give both sides.
        int kind = pick(0, 5); // 0 uptake, 1 drain, else internal
        int reactants = kind == 0 ? 0 : pick(1, 2 + dense);
        int products = kind == 1 ? 0 : pick(1, 2 + dense);
        for (int k = 0; k < reactants; ++k) {
            std::snprintf(id, sizeof id, "S%02d", pick(0, n_species - 1));
            // Drawing the same species twice overwrites its coefficient, so a side can hold fewer
            // species than drawn.
            reaction.reactants[id] = coefficient();
        }
        for (int k = 0; k < products; ++k) {
            std::snprintf(id, sizeof id, "S%02d", pick(0, n_species - 1));
            reaction.products[id] = coefficient();
        }
    }
    return model;
}

// One line per reaction in id order, reactants before "|" and products after, for failure
// messages.
std::string describe(const FBA_model& model) {
    std::ostringstream out;
    for (const auto& [id, r] : model.reactions) {
        out << id << (r.reversible ? " <=> " : " => ");
        for (const auto& [s, c] : r.reactants)
            out << c << " " << s << " ";
        out << "| ";
        for (const auto& [s, c] : r.products)
            out << c << " " << s << " ";
        out << "\n";
    }
    return out.str();
}

} // namespace

// dense 0: one or two species a side; 1 and 2: up to three or four, and more reactions.
class RandomNetworks : public testing::TestWithParam<int> {};

TEST_P(RandomNetworks, BlockedSetsEqualPlainLp) {
    int failures = 0;
    // Offsetting by 1000 times the density gives each instantiation its own seeds.
    for (unsigned seed = 1; seed <= 400 && failures < 3; ++seed) {
        FBA_model network = random_network(seed + 1000 * GetParam(), GetParam());
        Checked_model vistrel;
        vistrel.model = network;
        testing::internal::CaptureStdout();
        // The check's console output is captured and discarded.
        vistrel.check_consistency(true);
        testing::internal::GetCapturedStdout();
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 is compared with blocked_sets[0], the FBA pass, and pass 1 with the
            // Bidirectional set; only pass 1 passes true to the reference.
            std::vector<bool> expected = reference_blocked(network, pass == 1).blocked;
            const std::vector<bool>& found = vistrel.check.blocked_sets[pass].reactions;
            if (found != expected) {
                ++failures;
                std::string bits;
                for (size_t k = 0; k < expected.size(); ++k)
                    bits += std::string(expected[k] ? "B" : "-") + (found[k] ? "B " : "- ");
                ADD_FAILURE() << "seed " << seed << " pass " << pass << " expected/found: " << bits << "\n"
                              << describe(network);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Density, RandomNetworks, testing::Values(0, 1, 2));

namespace {

// Rank over the integers modulo a large prime, which equals the rank over the rationals but for
// a vanishing chance.
using u64 = unsigned long long;
// Residues stay below 2^61, so a product of two fits in 128 bits before reduction.
const u64 prime = 2305843009213693951ULL; // 2^61 - 1

u64 mul(u64 a, u64 b) {
    return static_cast<u64>(static_cast<unsigned __int128>(a) * b % prime);
}
u64 power(u64 a, u64 e) {
    // Square-and-multiply over the bits of e: for e = 5 (binary 101), r picks up a and a^4.
    u64 r = 1;
    for (; e; e >>= 1, a = mul(a, a))
        if (e & 1)
            r = mul(r, a);
    return r;
}

// Gauss-Jordan elimination over the field; rows is taken by value so the caller's matrix is
// untouched.
int rank_mod_prime(std::vector<std::vector<u64>> rows) {
    int rank = 0;
    size_t columns = rows.empty() ? 0 : rows[0].size();
    for (size_t c = 0; c < columns && rank < static_cast<int>(rows.size()); ++c) {
        size_t pivot = rank;
        while (pivot < rows.size() && rows[pivot][c] == 0)
            ++pivot;
        if (pivot == rows.size())
            continue;
        std::swap(rows[rank], rows[pivot]);
        // By Fermat's little theorem a^(p-2) is the inverse of a nonzero a modulo the prime p.
        u64 inverse = power(rows[rank][c], prime - 2);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (static_cast<int>(i) == rank || rows[i][c] == 0)
                continue;
            u64 factor = mul(rows[i][c], inverse);
            for (size_t k = c; k < columns; ++k)
                rows[i][k] = (rows[i][k] + prime - mul(factor, rows[rank][k])) % prime;
        }
        ++rank;
    }
    return rank;
}

// With every reaction reversible the steady states are the null space of N: reaction j is
// blocked exactly when the unit row e_j lies in the row space of N.
std::vector<bool> exactly_blocked_when_reversible(const FBA_model& model) {
    std::map<std::string, int> row;
    for (const auto& entry : model.species)
        row.emplace(entry.first, static_cast<int>(row.size()));
    const size_t n = model.reactions.size();
    std::vector<std::vector<u64>> matrix(row.size(), std::vector<u64>(n, 0));
    // Multiplying every entry by 1024 leaves the rank unchanged and turns table values such as
    // 0.125 into 128; a negative whole maps to prime minus its magnitude.
    auto to_field = [](double x) { // x * 1024 is a whole number here
        long long whole = std::llround(x * 1024.0);
        return whole >= 0 ? static_cast<u64>(whole) : prime - static_cast<u64>(-whole);
    };
    size_t j = 0;
    for (const auto& [id, reaction] : model.reactions) {
        std::map<int, double> column;
        for (const auto& [s, c] : reaction.reactants)
            column[row.at(s)] = -c;
        for (const auto& [s, c] : reaction.products)
            column[row.at(s)] = c;
        for (const auto& [r, c] : column)
            matrix[r][j] = to_field(c);
        ++j;
    }
    int base = rank_mod_prime(matrix);
    std::vector<bool> blocked(n);
    for (j = 0; j < n; ++j) {
        // Appending e_j keeps the rank at base exactly when e_j is already in the row space.
        auto extended = matrix;
        extended.push_back(std::vector<u64>(n, 0));
        extended.back()[j] = 1;
        const Reaction& reaction = std::next(model.reactions.begin(), j)->second;
        // A reaction with no species is counted blocked, while one whose coefficients are all zero
        // is counted not blocked, the same rule AllZeroReactionIsNeverBlocked checks.
        bool empty = reaction.reactants.empty() && reaction.products.empty();
        bool all_zero = !empty;
        for (const auto& side : {reaction.reactants, reaction.products})
            for (const auto& entry : side)
                all_zero = all_zero && entry.second == 0.0;
        blocked[j] = empty || (!all_zero && rank_mod_prime(extended) == base);
    }
    return blocked;
}

} // namespace

// Small and uneven coefficients, where a floating-point reference can go either way: the
// Bidirectional pass against exact arithmetic.
TEST(RandomNetworksExact, BidirectionalEqualsNullSpaceSupport) {
    int failures = 0;
    for (unsigned seed = 1; seed <= 300 && failures < 3; ++seed) {
        // The density cycles through 0, 1 and 2 with the seed, and 0.25 selects coefficients from
        // the table.
        FBA_model network = random_network(seed + 7000, static_cast<int>(seed % 3), 0.25);
        Checked_model vistrel;
        vistrel.model = network;
        testing::internal::CaptureStdout();
        vistrel.check_consistency(true);
        testing::internal::GetCapturedStdout();
        std::vector<bool> expected = exactly_blocked_when_reversible(network);
        if (vistrel.check.blocked_sets[1].reactions != expected) {
            ++failures;
            std::string bits;
            for (size_t k = 0; k < expected.size(); ++k)
                bits += std::string(expected[k] ? "B" : "-") +
                        (vistrel.check.blocked_sets[1].reactions[k] ? "B " : "- ");
            ADD_FAILURE() << "seed " << seed << " expected/found: " << bits << "\n" << describe(network);
        }
    }
}

// Ratios of a million between fluxes: Clp reports the first answer as not optimal once unscaled,
// and only a second solve finds that the exchange R00 can carry flux.
TEST(RandomNetworksExact, SolveMarkedNotOptimalIsRepeated) {
    // The same seed scheme as the loop above with seed 658, but with 1/1024 as the smallest
    // coefficient.
    FBA_model network = random_network(658 + 7000, 658 % 3, 1.0 / 1024);
    Checked_model vistrel;
    vistrel.model = network;
    testing::internal::CaptureStdout();
    vistrel.check_consistency(true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vistrel.check.blocked_sets[1].reactions, exactly_blocked_when_reversible(network))
        << describe(network);
    // R00 is the first reaction in id order, hence index 0.
    EXPECT_FALSE(vistrel.check.blocked_sets[1].reactions[0]);
}
