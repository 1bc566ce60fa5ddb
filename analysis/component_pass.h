#pragma once

#include "analysis/check_results.h"
#include "analysis/error_tracing.h"
#include "analysis/pass_counters.h"

#include <map>

// One RodovUreruz pass over a component with reactions and species: marks the blocked
// reactions in blocked set 0 (or 1 when all_reversible), adds to the counters and, in the FBA
// pass, records the error tracing.
void trace_component(const Component_matrix& component, bool all_reversible, Check_results& check,
                     Error_trace& trace, Pass_counters& counters);

// Error path of the FBA pass: blocking cycles and error sources of one component; replaces
// `dead` and gives cycle reactions their cycle's id as reason. Returns what ties them.
Error_links trace_error_sources(const Component_matrix& component, Combination_set& fresh,
                                std::map<int, Reasons>& dead, const Role_maps& roles, Error_trace& trace);

// Explains every blocked reaction of the component from its combination's reasons.
void record_reaction_errors(const Component_matrix& component, const Combination_set& fresh,
                            const Error_links& links, const Check_results& check, Error_trace& trace);
