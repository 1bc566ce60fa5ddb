#pragma once

#include "analysis/component_matrix.h"

#include <map>

// Which species the given reactions can produce in net at steady state. A direction of 2 or
// more mirrors every role first (reactants become products); other values use the roles as
// they are. One entry per key of the species map; not_producible_count gets the false ones.
std::map<int, bool> species_producibility_lp(Role_map reaction_map, Role_map species_map, int direction,
                                             int& not_producible_count);
