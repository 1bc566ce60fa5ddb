#pragma once

#include <map>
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

// Role codes: 0 irreversible reactant, 1 irreversible product, 2 reversible reactant,
// 3 reversible product; odd means product, 2 or more means reversible.
struct Role {
    int code = 0;
    double weight = 0.0; // absolute value of the coefficient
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
