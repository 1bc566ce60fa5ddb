#pragma once

#include "analysis/check_results.h"
#include "model/written_ids.h"

#include <string>
#include <vector>

// The FBA pass's error tracing as an XML report: every blocked reaction with the species that
// explain it and their error types, and the numbered blocking cycles with the species of the
// error source each is tied to. Elements are named from `check_ids`, the numbering the results
// were recorded in, with the ids a save of the model writes (`written`, made from the model); nodes
// outside it are left out. Returns the whole file.
std::string error_tracing_report(const Error_trace& trace, const std::vector<std::string>& check_ids,
                                 Written_ids written);
