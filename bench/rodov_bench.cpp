// The full consistency check on every real model: time and solves per pass, peak memory, and two
// peers in the same run: a flux-variability baseline on Clp and COBRApy's flux-variability analysis.
#include "bench/bench_util.h"
#include "tests/analysis/flux_reference.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Time limit passed to cobrapy_fva_seconds. The message printed below offers running past it as
// one reason for a negative result.
const int cobrapy_limit = 240; // seconds

void bench_model(const std::string& folder, const std::string& name) {
    Vistrel v;
    // A model that fails to load gets one line, and nothing else is measured for it.
    if (!load_quietly(v, folder + "/" + name)) {
        std::printf("%s: could not be loaded\n", name.c_str());
        return;
    }
    const Pass_figures f = measure_passes(v);
    // Read before the reference runs start, so their allocations do not raise the printed figure.
    const long peak = peak_kilobytes();
    std::size_t non_zeros = 0;
    // Counts the stored entries in every row of every check component's matrix.
    for (const Component_matrix& c : v.check.check_components) {
        for (const Sparse_row& row : c.matrix)
            non_zeros += row.size();
    }

    // One clock covers both reference runs, so baseline is their combined time.
    double start = check_clock();
    // The two calls differ only in their second argument. Their blocked sets are compared with
    // blocked_sets[0] and blocked_sets[1] in turn.
    const Flux_reference fva_fba = reference_blocked(*v.model, false, false);
    const Flux_reference fva_bidir = reference_blocked(*v.model, true, false);
    const double baseline = check_clock() - start;
    // Both sets must be equal; one difference prints DIFFER.
    const bool same = fva_fba.blocked == v.check.blocked_sets[0].reactions &&
                      fva_bidir.blocked == v.check.blocked_sets[1].reactions;

    // Stays -1 unless cobrapy_fva_seconds writes a count through the reference argument.
    int cobrapy_blocked = -1;
    const double cobrapy = cobrapy_fva_seconds(std::string(QM_BENCH_DIR) + "/cobra_fva.py",
                                               folder + "/" + name, cobrapy_limit, cobrapy_blocked);

    std::printf("\n==== %s: %zu reactions, %zu species, %zu non-zeros, %zu components\n", name.c_str(),
                v.model->reactions.size(), v.model->species.size(), non_zeros,
                v.check.check_components.size());
    std::printf("%s", f.lines.c_str());
    print_passes(f);
    std::printf("  peak memory %ld kB\n", peak);
    // The ratio is the baseline over the full check's time. For example, a baseline of 3.0 s
    // against a 0.5 s check prints 6.0x.
    std::printf("  Clp flux-variability baseline %.3f s (%i + %i solves): %.1fx the full check; sets %s\n",
                baseline, fva_fba.solves, fva_bidir.solves, baseline / f.full, same ? "agree" : "DIFFER");
    if (cobrapy >= 0.0) {
        std::printf("  COBRApy flux_variability_analysis %.3f s (%i blocked): %.1fx the full check\n",
                    cobrapy, cobrapy_blocked, cobrapy / f.full);
    } else if (access("/usr/bin/python3", X_OK) == 0) {
        std::printf("  COBRApy flux_variability_analysis: not run (python3-cobra absent) or past %i s\n",
                    cobrapy_limit);
    }
}

} // namespace

// An argument picks the models whose file names contain it.
int main(int argc, char** argv) {
    // Line buffering makes each result appear as soon as its line is printed, even when the output
    // goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string folder = QM_MODELS_DIR;
    const std::vector<std::string> files = model_files(folder);
    // An empty folder ends the run with status 0 and nothing measured.
    if (files.empty()) {
        std::printf("no models in %s\n", folder.c_str());
        return 0;
    }
    for (const std::string& name : files) {
        // Only argv[1] is used, as a case-sensitive substring of the file name.
        if (argc > 1 && name.find(argv[1]) == std::string::npos)
            continue;
        in_child([&] { bench_model(folder, name); });
    }
    std::printf(
        "\ngoals: full check on iJO1366 at most 1.5 s; at least 10x faster than COBRApy where it finishes\n");
    return 0;
}
