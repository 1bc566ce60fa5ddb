#pragma once

#include "analysis/check_results.h"

#include <string>
#include <vector>

class FBA_model;

// The consistency check: numbers every record, runs the FBA RodovUreruz (with error tracing),
// with all_methods also the Bidirectional RodovUreruz and the Dynamic method, prints their lines
// and writes the results into `check`, `trace` and the records' `blocked` flags.
// Returns the number of components the FBA pass traced (a component with reactions and
// species); a model without reactions or species ends the check early with 0, the numbering
// rewritten and the error tracing emptied. What a pass throws (or a pass's thread that cannot
// start) is rethrown here once every pass has ended. A check that throws leaves the numbering
// rewritten (in part when numbering threw), the error tracing and the component matrices emptied,
// and the blocked sets and the records' flags as they were.
int check_model(FBA_model& model, bool all_methods, bool print_times, Check_results& check,
                Error_trace& trace);

// For tests: `hook` is called at the start of every pass of check_model, on the pass's thread,
// with its Check_method, and on the calling thread with check_matrix_stage once the network is
// numbered, before the component matrices are built, so that a test can make a pass or the matrix
// building throw. Null (the default) calls nothing.
using Check_pass_hook = void (*)(int method);
void set_check_pass_hook(Check_pass_hook hook);
constexpr int check_matrix_stage = 3;

// Species bits of check_species: blocked unless a reaction whose bit is clear touches it.
std::vector<bool> blocked_species_from_reactions(const Check_results& check,
                                                 const std::vector<bool>& reactions);
// Reaction bits of check_reactions: blocked when an input is blocked and, for a reversible
// reaction, an output too.
std::vector<bool> blocked_reactions_from_species(const Check_results& check,
                                                 const std::vector<bool>& species);

// The Dynamic method over the components of the last numbering: writes blocked set 2 and prints
// its line.
void run_dynamic_method(Check_results& check, bool print_times);
// The same, returning its lines instead of printing them.
std::string dynamic_method_lines(Check_results& check, bool print_times);
