#include "app/vistrel.h"

void Vistrel::trace_component(const Component_matrix& component, bool all_reversible,
                              Pass_counters& counters) {}
