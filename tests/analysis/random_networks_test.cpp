#include "app/vistrel.h"
#include "flux_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

namespace {

// Seeded networks of 5-15 species: random reversibility, exchanges and integer coefficients.
FBA_model random_network(unsigned seed, int dense) {
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    FBA_model model;
    int n_species = pick(5, 15);
    int n_reactions = pick(n_species / 2 + 1, n_species + 5 + dense * n_species);
    char id[16];
    for (int s = 0; s < n_species; ++s) {
        std::snprintf(id, sizeof id, "S%02d", s);
        model.species[id].compartment = "c";
    }
    for (int r = 0; r < n_reactions; ++r) {
        std::snprintf(id, sizeof id, "R%02d", r);
        Reaction& reaction = model.reactions[id];
        reaction.reversible = pick(0, 2) == 0;
        int kind = pick(0, 5); // 0 uptake, 1 drain, else internal
        int reactants = kind == 0 ? 0 : pick(1, 2 + dense);
        int products = kind == 1 ? 0 : pick(1, 2 + dense);
        for (int k = 0; k < reactants; ++k) {
            std::snprintf(id, sizeof id, "S%02d", pick(0, n_species - 1));
            reaction.reactants[id] = pick(1, 3);
        }
        for (int k = 0; k < products; ++k) {
            std::snprintf(id, sizeof id, "S%02d", pick(0, n_species - 1));
            reaction.products[id] = pick(1, 3);
        }
    }
    return model;
}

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
    for (unsigned seed = 1; seed <= 400 && failures < 3; ++seed) {
        FBA_model network = random_network(seed + 1000 * GetParam(), GetParam());
        Vistrel vistrel;
        *vistrel.model = network;
        testing::internal::CaptureStdout();
        vistrel.check_consistency(true);
        testing::internal::GetCapturedStdout();
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<bool> expected = reference_blocked(network, pass == 1).blocked;
            const std::vector<bool>& found = vistrel.blocked_sets[pass].reactions;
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
