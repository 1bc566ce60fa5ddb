/*
 * Produces the blocked-module CSV files. For each of three methods, blocked_module_files compacts
 * the blocked flags to visible element indices, with reactions first and species offset by
 * reaction_count. It finds the connected groups through find_blocked_modules and splits each
 * group's ids into a reaction column and a species column. columns_to_csv then turns those columns
 * into text.
 */
#include "app/blocked_modules.h"

#include <algorithm>

std::string columns_to_csv(int module_count, const std::vector<std::vector<std::string>>& columns) {
    // The count is clamped to [0, columns.size()]. For example, module_count 5 with 3 columns
    // gives 3, and -2 gives 0.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(module_count, 0)), columns.size());
    std::size_t rows = 0;
    for (std::size_t j = 0; j < count; ++j) {
        rows = std::max(rows, columns[j].size());
    }
    std::string text;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < count; ++j) {
            if (i < columns[j].size()) {
                text += columns[j][i];
            }
            // With count 3 and a short middle column, a row reads "a,,c\n".
            text += j + 1 < count ? "," : "\n";
        }
    }
    return text;
}

std::vector<std::set<int>> find_blocked_modules(const std::vector<std::vector<int>>& neighbours,
                                                const std::vector<bool>& allowed) {
    const std::size_t n = neighbours.size();
    auto is_allowed = [&](int e) {
        // Negative or out-of-range ids are treated as not allowed, so neither neighbours nor
        // allowed is read past its end.
        return e >= 0 && static_cast<std::size_t>(e) < n && static_cast<std::size_t>(e) < allowed.size() &&
               allowed[static_cast<std::size_t>(e)];
    };
    std::vector<bool> visited(n, false);
    std::vector<std::set<int>> modules;
    for (std::size_t start = 0; start < n; ++start) {
        if (!is_allowed(static_cast<int>(start)) || visited[start]) {
            continue;
        }
        // An explicit stack: a genome-scale module would run a recursive walk deep.
        std::set<int> module;
        std::vector<int> stack{static_cast<int>(start)};
        // Marking on push rather than pop puts each element on the stack at most once.
        visited[start] = true;
        while (!stack.empty()) {
            const int e = stack.back();
            stack.pop_back();
            module.insert(e);
            for (int next : neighbours[static_cast<std::size_t>(e)]) {
                if (is_allowed(next) && !visited[static_cast<std::size_t>(next)]) {
                    visited[static_cast<std::size_t>(next)] = true;
                    stack.push_back(next);
                }
            }
        }
        modules.push_back(std::move(module));
    }
    // Starts are scanned in ascending order, so the stable sort leaves equal-sized groups ordered
    // by their lowest element.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const std::set<int>& a, const std::set<int>& b) { return a.size() > b.size(); });
    return modules;
}

std::vector<Csv_file> blocked_module_files(const FBA_model& model, const Network_index& network,
                                           const std::array<Blocked_sets, 3>& blocked_sets) {
    static const char* const prefixes[3] = {"FBA", "BIDIR", "DYNAMIC"};
    const int r = network.reaction_count;
    std::vector<Csv_file> files;
    for (int method = 0; method < 3; ++method) {
        // The sets cover every record, hidden ones too; the element index counts visible ones.
        std::vector<bool> reactions(static_cast<std::size_t>(std::max(r, 0)), false);
        std::vector<bool> species(static_cast<std::size_t>(std::max(network.species_count, 0)), false);
        model.compact_reaction_flags(reactions, blocked_sets[method].reactions);
        model.compact_species_flags(species, blocked_sets[method].species);
        std::vector<bool> allowed = reactions;
        // Species follow the reactions, so element e < r is a reaction and e >= r is species e -
        // r.
        allowed.insert(allowed.end(), species.begin(), species.end());

        const std::vector<std::set<int>> modules = find_blocked_modules(network.neighbours, allowed);
        std::vector<std::vector<std::string>> reaction_columns(modules.size());
        std::vector<std::vector<std::string>> species_columns(modules.size());
        for (std::size_t j = 0; j < modules.size(); ++j) {
            for (int e : modules[j]) {
                // Elements with no id are left out of every column.
                if (static_cast<std::size_t>(e) >= network.node_ids.size()) {
                    continue;
                }
                (e < r ? reaction_columns[j] : species_columns[j]).push_back(network.node_ids[e]);
            }
        }
        // Every module gets a column, even one whose column turns out empty.
        const int count = static_cast<int>(modules.size());
        files.push_back({std::string(prefixes[method]) + "_blocked_reactions.csv",
                         columns_to_csv(count, reaction_columns)});
        files.push_back(
            {std::string(prefixes[method]) + "_blocked_species.csv", columns_to_csv(count, species_columns)});
    }
    return files;
}
