#include "analysis/clean_solve.h"

#include <coin/ClpSimplex.hpp>

#include <atomic>

namespace {

std::atomic<long> solves{0};
std::atomic<long> repeated{0};
std::atomic<long> unclean{0};

constexpr double tight_tolerance = 1e-9;

// From a slack basis, as a fresh load would start.
bool solve_fresh(ClpSimplex& solver, int scaling_mode) {
    const double primal_tolerance = solver.primalTolerance();
    const double dual_tolerance = solver.dualTolerance();
    const int scaling = solver.scalingFlag();
    solver.allSlackBasis(true);
    solver.scaling(scaling_mode);
    solver.setPrimalTolerance(tight_tolerance);
    solver.setDualTolerance(tight_tolerance);
    solver.messageHandler()->setLogLevel(0);
    solver.primal();
    ++solves;
    const bool clean = cleanly_optimal(solver);
    solver.scaling(scaling);
    solver.setPrimalTolerance(primal_tolerance);
    solver.setDualTolerance(dual_tolerance);
    return clean;
}

} // namespace

bool cleanly_optimal(const ClpSimplex& solver) {
    return solver.status() == 0 && solver.secondaryStatus() == 0;
}

bool solve_cleanly(ClpSimplex& solver) {
    solver.messageHandler()->setLogLevel(0);
    solver.primal();
    ++solves;
    if (cleanly_optimal(solver))
        return true;
    ++repeated;
    // Status 0 with secondary status 2 to 4 means the scaled optimum violates the unscaled programme;
    // large coefficients turn those violations into fluxes that look like proofs.
    const int scaling = solver.scalingFlag();
    if (solve_fresh(solver, 0) || solve_fresh(solver, scaling))
        return true;
    ++unclean;
    return false;
}

Clean_solve_counts clean_solve_counts() {
    return Clean_solve_counts{solves.load(), repeated.load(), unclean.load()};
}
