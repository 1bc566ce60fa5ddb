#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// One species row: (column, value) pairs in ascending column order. A 0.0 coefficient is
// no entry at all, so memory grows with the non-zeros rather than species x reactions.
using Sparse_row = std::vector<std::pair<int, double>>;

// The stoichiometric matrix of one connected component.
struct Component_matrix {
    // Rows: the component's species, columns: its reactions, both in ascending node order.
    // Entry: minus the coefficient for a reactant, plus it for a product; when a species is
    // on both sides of a reaction the product's coefficient wins.
    std::vector<Sparse_row> matrix;
    std::vector<int> reactions; // reaction node of each column
    std::vector<int> species;   // species node of each row
};

// Role codes: odd means product, 2 or more means reversible.
enum Role_code : int {
    role_reactant = 0, // of an irreversible reaction
    role_product = 1,  // of an irreversible reaction
    role_reversible_reactant = 2,
    role_reversible_product = 3,
};

inline int role_code(bool product, bool reversible) {
    return (product ? role_product : role_reactant) + (reversible ? role_reversible_reactant : 0);
}
inline bool is_product_role(int code) {
    return code % 2 == 1;
}
inline bool is_reversible_role(int code) {
    return code >= role_reversible_reactant;
}

struct Role {
    int code = role_reactant; // Role_code
    double weight = 0.0;      // absolute value of the coefficient
};

// key -> ordered map of the other key -> role (rows to columns, or columns to rows).
using Role_map = std::map<int, std::map<int, Role>>;

struct Role_maps {
    Role_map species;   // row -> column -> role
    Role_map reactions; // column -> row -> role
};

// Roles of every entry that is not 0.0 or NaN; `reversible` holds one flag per column.
// A column without entries gets no key in the reaction map.
Role_maps build_role_maps(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible);

class FBA_model;

// One matrix per component label 1..component_count (entry k has label k + 1). Nodes
// 0..reactions-1 are the model's reactions in map order, then its species; labels has one
// entry per node and species_position maps a species id to its node minus the reaction count.
// Species ids that name no species are passed over.
std::vector<Component_matrix> build_component_matrices(const FBA_model& model, const std::vector<int>& labels,
                                                       int component_count,
                                                       const std::map<std::string, int>& species_position);

// Coefficient magnitudes the check decides exactly; beyond them rounding can flip a verdict.
constexpr double smallest_exact_coefficient = 1e-9;
constexpr double largest_exact_coefficient = 1e9;

// Prints one warning per component with a coefficient outside the exact range, naming the component
// by the id of its first reaction (ids in check numbering). Returns the number of warnings.
int warn_unreliable_coefficients(const std::vector<Component_matrix>& components,
                                 const std::vector<std::string>& ids);
