/*
 * Finds combinations that touch exactly the same set of species. Each such group is then split
 * into subgroups whose species coefficients are proportional, and every subgroup of two or more
 * goes to merge_parallel_group; the reactions that call returns are collected as revived. When
 * verbose is set, histograms and counts are printed between the steps. The result tells whether
 * any merge happened.
 */
#include "analysis/heuristic_stage.h"

#include <cstdio>
#include <vector>

namespace {

// A set of proportional combinations. two_way is set when any member is reversible or runs
// opposite to the seed.
struct Subgroup {
    std::set<int> keys;
    bool two_way = false;
};

bool reversible_code(const Role& role) {
    return is_reversible_role(role.code);
}
// Gives +1 for a product role and -1 for any other role.
double direction(const Role& role) {
    return is_product_role(role.code) ? 1.0 : -1.0;
}

// Splits one group of combinations over the same species into groups of proportional ones.
std::vector<Subgroup> split_proportional(const std::set<int>& group, const Combination_roles& roles) {
    std::vector<Subgroup> subgroups;
    // Each round takes the first pending key as the seed. It moves every key proportional to the
    // seed into the subgroup and keeps the rest for the next round, so each round removes at least
    // the seed.
    std::vector<int> pending(group.begin(), group.end());
    while (!pending.empty()) {
        const auto& first = roles.at(pending[0]);
        Subgroup sub;
        sub.keys.insert(pending[0]);
        sub.two_way = reversible_code(first.begin()->second);
        std::vector<int> stayed;
        for (size_t i = 1; i < pending.size(); ++i) {
            const auto& other = roles.at(pending[i]);
            bool same = true;
            bool have = false;
            double ratio = 0.0;
            for (const auto& [s, role] : first) {
                // at() cannot miss here, because every member of a group touches the same species.
                const Role& q = other.at(s);
                // Signed ratio of weights. Seed (reactant 1, product 2) against other (reactant 2,
                // product 4) gives 0.5 and 0.5, which is proportional. Against (product 2,
                // reactant 4) it gives -0.5 twice, which is proportional but reversed.
                double r = (role.weight / q.weight) * direction(role) * direction(q);
                if (!have) {
                    ratio = r;
                    have = true;
                } else if (!(r == ratio)) {
                    same = false;
                    break;
                }
            }
            // A NaN ratio (for example 0/0) or a zero ratio leaves the key pending. An empty seed
            // leaves the ratio at 0, so it is rejected too.
            if (!same || !(ratio == ratio) || ratio == 0.0) {
                stayed.push_back(pending[i]);
                continue;
            }
            sub.keys.insert(pending[i]);
            // A negative ratio means the member runs against the seed, so the merged subgroup can
            // run both ways.
            if (ratio < 0 || reversible_code(other.begin()->second))
                sub.two_way = true;
        }
        subgroups.push_back(sub);
        pending = stayed;
    }
    return subgroups;
}

void print_histogram(const std::map<int, int>& histogram) {
    for (const auto& [size, count] : histogram)
        std::printf("%i - %i\n", size, count);
}

} // namespace

bool build_spec_similar_groups(Combination_set& combinations, Combination_roles& combination_roles,
                               Species_combinations& species_combinations, std::set<int>& revived_reactions,
                               bool verbose) {
    // Keyed by the ascending species list, which orders as the set of those species would.
    std::map<std::vector<int>, std::set<int>> groups;
    std::vector<int> species;
    for (const auto& [k, roles] : combination_roles) {
        species.clear();
        for (const auto& entry : roles)
            species.push_back(entry.first);
        // Species come out of the role map in ascending order, so equal sets give equal keys.
        groups[species].insert(k);
    }
    if (verbose) {
        std::printf("\nNumber of spec-diffirent reactions: %i \n", static_cast<int>(groups.size()));
        std::map<int, int> sizes;
        for (const auto& group : groups)
            ++sizes[static_cast<int>(group.second.size())];
        print_histogram(sizes);
    }
    // A group with a single member has nothing to merge with.
    for (auto it = groups.begin(); it != groups.end();) {
        if (it->second.size() < 2)
            it = groups.erase(it);
        else
            ++it;
    }
    if (verbose) {
        std::printf("Number of spec-similar reaction groups: %i\n", static_cast<int>(groups.size()));
        std::printf("\nHistogram of spec num in spec-similar reaction groups:\n");
        std::map<int, int> species_counts;
        for (const auto& group : groups)
            ++species_counts[static_cast<int>(group.first.size())];
        print_histogram(species_counts);
    }

    std::vector<std::vector<Subgroup>> split;
    for (const auto& group : groups)
        split.push_back(split_proportional(group.second, combination_roles));

    if (verbose) {
        int self_feeding = 0, self_feeding_reactions = 0, one_way = 0, one_way_reactions = 0;
        int non_monolithic = 0, solitary = 0, non_solitary = 0;
        for (const auto& subgroups : split) {
            // A single subgroup means the whole group is proportional.
            if (subgroups.size() == 1) {
                int size = static_cast<int>(subgroups[0].keys.size());
                if (subgroups[0].two_way) {
                    ++self_feeding;
                    self_feeding_reactions += size;
                } else {
                    ++one_way;
                    one_way_reactions += size;
                }
                continue;
            }
            ++non_monolithic;
            for (const Subgroup& sub : subgroups) {
                if (sub.keys.size() == 1)
                    ++solitary;
                else
                    non_solitary += static_cast<int>(sub.keys.size());
            }
        }
        std::printf(
            "\nSpec-similar reaction groups can be split into:\n- monolithic self-feeding: %i (reacs: "
            "%i)\n- monolithic unidirectional: %i (reacs: %i)\n- non-monolithic: %i (of which %i reacs "
            "solitary and %i non-solitary)\nTotal group number: %i\n",
            self_feeding, self_feeding_reactions, one_way, one_way_reactions, non_monolithic, solitary,
            non_solitary, self_feeding + one_way + non_monolithic);
    }

    bool merged = false;
    for (const auto& subgroups : split) {
        for (const Subgroup& sub : subgroups) {
            if (sub.keys.size() < 2)
                continue;
            // Passes the lowest species key of the subgroup's lowest combination key.
            int s = combination_roles.at(*sub.keys.begin()).begin()->first;
            std::set<int> revived =
                merge_parallel_group(combinations, sub.keys, s, combination_roles, species_combinations);
            revived_reactions.insert(revived.begin(), revived.end());
            merged = true;
        }
    }
    if (verbose) {
        std::printf("\nThe number of PCCs after degerate removal is: %i\n",
                    static_cast<int>(combinations.size()));
        std::printf("\nNumber of reactions to be revived is: %i\n",
                    static_cast<int>(revived_reactions.size()));
    }
    // True once any subgroup of two or more was merged.
    return merged;
}
