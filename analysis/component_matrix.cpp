/*
 * Turns the numbered model into one sparse stoichiometric matrix per connected component, derives
 * role maps from such a matrix, and warns where coefficient sizes put a component's verdicts at
 * risk. build_component_matrices first gives each reaction a column and each species a row inside
 * its component, in node order. It then fills rows reaction by reaction, so every row receives its
 * columns in ascending order, which write_entry relies on. Zero entries are dropped at the end.
 * build_role_maps and warn_unreliable_coefficients each read one finished matrix or set of
 * matrices.
 */
#include "analysis/component_matrix.h"

#include "model/fba_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Role_maps build_role_maps(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible) {
    Role_maps maps;
    for (std::size_t row = 0; row < matrix.size(); ++row) {
        for (const auto& entry : matrix[row]) {
            const double value = entry.second;
            // Two comparisons rather than value == 0.0, so that NaN, which fails both, is skipped
            // as well.
            if (!(value < 0.0) && !(value > 0.0)) {
                continue; // 0.0 and NaN carry no role
            }
            const int column = entry.first;
            // A column beyond `reversible` counts as irreversible; e.g. -2 in a reversible column
            // gives code role_reversible_reactant with weight 2.
            const bool rev =
                column >= 0 && static_cast<std::size_t>(column) < reversible.size() && reversible[column];
            const int code = value > 0.0 ? (rev ? role_reversible_product : role_product)
                                         : (rev ? role_reversible_reactant : role_reactant);
            const Role role{code, value < 0.0 ? -value : value};
            // Keys are the matrix's own row and column indices, not check nodes; both maps hold
            // the same Role.
            maps.species[static_cast<int>(row)][column] = role;
            maps.reactions[column][static_cast<int>(row)] = role;
        }
    }
    return maps;
}

namespace {

// Rows are filled column by column in ascending order, so an entry for the same column can
// only be the last one: a product written after a reactant overwrites it there.
void write_entry(Sparse_row& row, int column, double value) {
    if (!row.empty() && row.back().first == column) {
        row.back().second = value;
    } else {
        row.emplace_back(column, value);
    }
}

} // namespace

std::vector<Component_matrix> build_component_matrices(const FBA_model& model, const std::vector<int>& labels,
                                                       int component_count,
                                                       const std::map<std::string, int>& species_position) {
    std::vector<Component_matrix> components(component_count > 0 ? component_count : 0);
    const int reaction_total = static_cast<int>(model.reactions.size());
    const int species_total = static_cast<int>(model.species.size());
    std::vector<int> column_of(reaction_total);
    std::vector<int> row_of(species_total);
    for (int r = 0; r < reaction_total; ++r) {
        // Labels must lie in 1..component_count, one per node; column_of and row_of record each
        // record's position inside its own component.
        Component_matrix& c = components[labels[r] - 1];
        column_of[r] = static_cast<int>(c.reactions.size());
        c.reactions.push_back(r);
    }
    for (int j = 0; j < species_total; ++j) {
        Component_matrix& c = components[labels[reaction_total + j] - 1];
        row_of[j] = static_cast<int>(c.species.size());
        c.species.push_back(reaction_total + j);
    }
    for (Component_matrix& c : components) {
        c.matrix.assign(c.species.size(), Sparse_row());
    }
    int r = 0;
    // r follows map order, the same order the labels and column_of were built in.
    for (const auto& entry : model.reactions) {
        Component_matrix& c = components[labels[r] - 1];
        const int column = column_of[r];
        for (const auto& reactant : entry.second.reactants) {
            auto found = species_position.find(reactant.first);
            if (found != species_position.end()) {
                write_entry(c.matrix[row_of[found->second]], column, -reactant.second);
            }
        }
        for (const auto& product : entry.second.products) {
            auto found = species_position.find(product.first);
            if (found != species_position.end()) {
                // Products come after reactants, so a species on both sides keeps the product's
                // value; reactant 1 and product 2 leave the entry at 2.
                write_entry(c.matrix[row_of[found->second]], column, product.second);
            }
        }
        ++r;
    }
    // Zeros come from zero coefficients or from a product of 0 overwriting a reactant; -0.0 also
    // compares equal and is removed.
    for (Component_matrix& c : components) {
        for (Sparse_row& row : c.matrix) {
            row.erase(std::remove_if(row.begin(), row.end(),
                                     [](const std::pair<int, double>& e) { return e.second == 0.0; }),
                      row.end());
        }
    }
    return components;
}

int warn_unreliable_coefficients(const std::vector<Component_matrix>& components,
                                 const std::vector<std::string>& ids) {
    int warnings = 0;
    for (const Component_matrix& c : components) {
        double smallest = 0.0;
        double largest = 0.0;
        bool any = false;
        for (const Sparse_row& row : c.matrix) {
            for (const auto& entry : row) {
                const double magnitude = std::fabs(entry.second);
                if (!any || magnitude < smallest)
                    smallest = magnitude;
                // Once largest is NaN no later comparison replaces it, so `exact` below is false
                // and the component is warned about.
                if (!any || magnitude > largest || std::isnan(magnitude))
                    largest = magnitude;
                any = true;
            }
        }
        // E.g. magnitudes 0.5 and 2e9 fail the upper bound and give a warning; 1e-9 and 1e9
        // themselves pass.
        const bool exact = smallest >= smallest_exact_coefficient && largest <= largest_exact_coefficient;
        if (!any || c.reactions.empty() || exact)
            continue;
        // The first column's reaction node indexes ids; "?" stands in when ids is shorter.
        const int first = c.reactions.front();
        std::printf("\nWarning! Stoichiometric coefficients from %g to %g in the component of reaction %s: "
                    "its blocked reactions and species may be unreliable.\n",
                    smallest, largest, first < static_cast<int>(ids.size()) ? ids[first].c_str() : "?");
        ++warnings;
    }
    return warnings;
}
