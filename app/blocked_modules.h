#pragma once

#include "analysis/check_results.h"
#include "model/fba_model.h"
#include "view/network_index.h"

#include <array>
#include <set>
#include <string>
#include <vector>

// The blocked-module lists: per method, the connected groups of blocked visible elements, one
// group per column, reactions in one CSV file and species in the other.

// Row i holds the i-th entry of every column (empty when shorter), each field followed by ","
// but the last, which ends the line; rows run while any column has an entry. Zero modules: "".
std::string columns_to_csv(int module_count, const std::vector<std::vector<std::string>>& columns);

// Groups of allowed elements joined along `neighbours` through allowed elements, largest first;
// groups of equal size keep the order of their lowest elements. Elements beyond `allowed` count
// as not allowed.
std::vector<std::set<int>> find_blocked_modules(const std::vector<std::vector<int>>& neighbours,
                                                const std::vector<bool>& allowed);

struct Csv_file {
    std::string name;
    std::string text;
};

// The six files in writing order (FBA, BIDIR, DYNAMIC; reactions, then species), over the
// visible elements of the last rebuild: the flags of the records that are not hidden, read by
// element index.
std::vector<Csv_file> blocked_module_files(const FBA_model& model, const Network_index& network,
                                           const std::array<Blocked_sets, 3>& blocked_sets);
