#include "app/vistrel.h"
#include "flux_reference.h"
#include "analysis/lp_stage.h"
#include <chrono>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

// Seeded networks of 5-15 species: random reversibility, exchanges and integer coefficients.
FBA_model random_network(unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    FBA_model model;
    int n_species = pick(5, 15);
    int dense = std::getenv("QM_DENSE") ? std::atoi(std::getenv("QM_DENSE")) : 0;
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

// Stand-in for the driver while it is not there: the whole network as one component.
void run_passes(Vistrel& v) {
    const FBA_model& m = *v.model;
    int nr = static_cast<int>(m.reactions.size());
    std::map<std::string, int> row;
    for (const auto& e : m.species)
        row.emplace(e.first, static_cast<int>(row.size()));
    Component_matrix c;
    c.matrix.resize(row.size());
    for (int k = 0; k < nr; ++k)
        c.reactions.push_back(k);
    for (size_t k = 0; k < row.size(); ++k)
        c.species.push_back(nr + static_cast<int>(k));
    v.check_reactions = nr;
    v.check_species = static_cast<int>(row.size());
    v.check_reversible.clear();
    v.check_neighbours.assign(nr + row.size(), {});
    std::vector<std::map<int, double>> rows(row.size());
    int j = 0;
    for (const auto& [id, r] : m.reactions) {
        v.check_reversible.push_back(r.reversible);
        for (const auto& [s, x] : r.reactants) {
            rows[row.at(s)][j] = -x;
            v.check_neighbours[j].push_back(nr + row.at(s));
            v.check_neighbours[nr + row.at(s)].push_back(j);
        }
        for (const auto& [s, x] : r.products) {
            rows[row.at(s)][j] = x;
            v.check_neighbours[j].push_back(nr + row.at(s));
            v.check_neighbours[nr + row.at(s)].push_back(j);
        }
        ++j;
    }
    for (size_t k = 0; k < rows.size(); ++k)
        for (const auto& e : rows[k])
            if (e.second != 0.0)
                c.matrix[k].push_back(e);
    for (int pass = 0; pass < 2; ++pass) {
        v.blocked_sets[pass].reactions.assign(nr, false);
        Pass_counters counters;
        v.trace_component(c, pass == 1, counters);
        j = 0;
        for (const auto& e : m.reactions) {
            if (e.second.reactants.empty() && e.second.products.empty())
                v.blocked_sets[pass].reactions[j] = true;
            ++j;
        }
    }
}

} // namespace

TEST(RandomNetworks, BlockedSetsEqualPlainLp) {
    int failures = 0;
    unsigned first = std::getenv("QM_SEED0") ? std::atoi(std::getenv("QM_SEED0")) : 1;
    unsigned count = std::getenv("QM_SEEDS") ? std::atoi(std::getenv("QM_SEEDS")) : 400;
    for (unsigned seed = first; seed < first + count && failures < 3; ++seed) {
        FBA_model network = random_network(seed);
        Vistrel vistrel;
        *vistrel.model = network;
        run_passes(vistrel);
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

TEST(RandomNetworks, Probe) {
    FBA_model m;
    for (const char* s : {"A", "M", "X", "Y"})
        m.species[s];
    m.reactions["EXD"].products["A"] = 1;
    m.reactions["R3"].reactants["A"] = 1;
    m.reactions["R3"].products["M"] = 1;
    m.reactions["EX2"].products["M"] = 1;
    m.reactions["R1"].reactants["M"] = 1;
    m.reactions["R1"].products["X"] = 1;
    m.reactions["R2"].reactants["M"] = 1;
    m.reactions["R2"].products["Y"] = 1;
    Vistrel v;
    *v.model = m;
    run_passes(v);
    std::vector<bool> expected = reference_blocked(m, false).blocked;
    EXPECT_EQ(v.blocked_sets[0].reactions, expected);
    for (bool b : v.blocked_sets[0].reactions) std::printf("%d", b ? 1 : 0);
    std::printf("\n");
}

TEST(RandomNetworks, RealProbe) {
    for (const char* name : {"mini_cobra_L2.xml", "textbook_ecoli_core_L2.xml", "iJR904_L2.xml", "salmonella_STM_L2.xml", "iJO1366_L2.xml", "e_coli_core_L3fbc.xml"}) {
        FBA_model m;
        if (m.load(std::string(QM_MODELS_DIR) + "/" + name) != 0) { std::printf("load failed %s\n", name); continue; }
        Vistrel v;
        *v.model = m;
        auto t0 = std::chrono::steady_clock::now();
        long s0 = lp_stage_solve_count();
        run_passes(v);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        long solves = lp_stage_solve_count() - s0;
        t0 = std::chrono::steady_clock::now();
        for (int pass = 0; pass < 2; ++pass) {
            Flux_reference ref = reference_blocked(m, pass == 1);
            int diff = 0, nb = 0, nbr = 0;
            for (size_t k = 0; k < ref.blocked.size(); ++k) { diff += ref.blocked[k] != v.blocked_sets[pass].reactions[k]; nb += v.blocked_sets[pass].reactions[k]; nbr += ref.blocked[k]; }
            std::printf("%s pass %d: blocked %d ref %d diff %d ref solves %d\n", name, pass, nb, nbr, diff, ref.solves);
            int k = 0, shown = 0;
            for (const auto& [id, r] : m.reactions) {
                if (ref.blocked[k] != v.blocked_sets[pass].reactions[k] && shown++ < 8) {
                    std::printf("   %d %s ref %d found %d rev %d:", k, id.c_str(), (int)ref.blocked[k], (int)v.blocked_sets[pass].reactions[k], (int)r.reversible);
                    for (auto& [s, c] : r.reactants) std::printf(" -%g %s", c, s.c_str());
                    for (auto& [s, c] : r.products) std::printf(" +%g %s", c, s.c_str());
                    std::printf("\n      errors:");
                    for (auto& [sp, t] : v.reaction_errors[k]) std::printf(" (%s,%d)", v.check_ids.empty() ? "?" : "", t), std::printf("%d", sp);
                    std::printf("\n");
                }
                ++k;
            }
        }
        double tr = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("  check %.3f s (%ld solves), reference %.3f s\n", t, solves, tr);
    }
}
