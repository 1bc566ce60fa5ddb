#include "analysis/component_matrix.h"

Role_maps build_role_maps(const std::vector<Sparse_row>& matrix, const std::vector<bool>& reversible) {
    Role_maps maps;
    for (std::size_t row = 0; row < matrix.size(); ++row) {
        for (const auto& entry : matrix[row]) {
            const double value = entry.second;
            if (!(value < 0.0) && !(value > 0.0)) {
                continue; // 0.0 and NaN carry no role
            }
            const int column = entry.first;
            const bool rev = column >= 0 && static_cast<std::size_t>(column) < reversible.size() &&
                             reversible[column];
            const Role role{(value > 0.0 ? 1 : 0) + (rev ? 2 : 0), value < 0.0 ? -value : value};
            maps.species[static_cast<int>(row)][column] = role;
            maps.reactions[column][static_cast<int>(row)] = role;
        }
    }
    return maps;
}
