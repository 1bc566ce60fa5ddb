#pragma once

// What one RodovUreruz pass adds up over its components.
struct Pass_counters {
    int uni = 0;                // blocked reactions that are irreversible in this pass
    int bidir = 0;              // blocked reactions that are reversible in this pass
    int iteration_total = 0;    // linear-programming iterations over all components
    int largest_iterations = 0; // iterations of the component with the most reactions
    int largest_size = 0;       // reaction count of that component
    double heuristic_time = 0.0;
    double optimisation_time = 0.0;
    double error_time = 0.0;
};
