#pragma once

#include "analysis/check_consistency.h"
#include "model/fba_model.h"

// A model with the parts the check fills, checked without a window or a network view.
struct Checked_model {
    FBA_model model;
    Check_results check;
    Error_trace trace;
    bool print_times = false;
    int traced = 0; // components the last FBA pass traced

    void check_consistency(bool all_methods) {
        traced = check_model(model, all_methods, print_times, check, trace);
    }
};
