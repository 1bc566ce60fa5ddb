#pragma once

class ClpSimplex;

// Primal simplex from the solver's current basis. When Clp does not report a clean optimum (status and
// secondary status both 0) the programme is solved again from a slack basis, unscaled with tight
// tolerances, then scaled with tight tolerances. Returns whether the solution left in the solver is a
// clean optimum; only then may it prove anything. The solver keeps its own tolerances and scaling.
bool solve_cleanly(ClpSimplex& solver);

// True when Clp reports the last solve as optimal, scaled and unscaled.
bool cleanly_optimal(const ClpSimplex& solver);

// Process-wide counts since the program started, for the benchmarks.
struct Clean_solve_counts {
    long solves = 0;   // every simplex run, repeats included
    long repeated = 0; // solves that were not clean at first
    long unclean = 0;  // solves still not clean after every repeat
};
Clean_solve_counts clean_solve_counts();
