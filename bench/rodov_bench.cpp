// The full consistency check on every real model: time per pass (the check's own "-time" lines),
// solves per pass, peak memory, and a flux-variability baseline on Clp for comparison.
#include "analysis/check_clock.h"
#include "analysis/error_tracing.h"
#include "analysis/lp_stage.h"
#include "app/vistrel.h"
#include "bench/bench_util.h"
#include "tests/analysis/flux_reference.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long solves_so_far() {
    return lp_stage_solve_count() + error_tracing_solve_count();
}

int dynamic_programmes(const Vistrel& v) {
    int count = 0;
    for (const Component_matrix& c : v.check.check_components)
        count += !c.reactions.empty() && !c.species.empty() ? 1 : 0;
    return count;
}

} // namespace

// An argument picks the models whose file names contain it.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string folder = QM_MODELS_DIR;
    std::vector<std::string> files = model_files(folder);
    if (files.empty()) {
        std::printf("no models in %s\n", folder.c_str());
        return 0;
    }
    for (const std::string& name : files) {
        if (argc > 1 && name.find(argv[1]) == std::string::npos)
            continue;
        Vistrel v;
        v.print_times = true;
        std::printf("\n==== %s\n", name.c_str());
        std::fflush(stdout);
        // The reader's warnings are not what is measured here.
        int saved = dup(1);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        close(null_fd);
        int loaded = v.model->load(folder + "/" + name);
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        if (loaded != 0) {
            std::printf("load failed (%i)\n", loaded);
            continue;
        }

        std::printf("-- FBA RodovUreruz alone:");
        long before = solves_so_far();
        double start = check_clock();
        v.check_consistency(false);
        double fba_only = check_clock() - start;
        long fba_solves = solves_so_far() - before;

        std::printf("-- full check:");
        before = solves_so_far();
        start = check_clock();
        v.check_consistency(true);
        double full = check_clock() - start;
        long rodov_solves = solves_so_far() - before;

        start = check_clock();
        Flux_reference fva_fba = reference_blocked(*v.model, false, false);
        Flux_reference fva_bidir = reference_blocked(*v.model, true, false);
        double baseline = check_clock() - start;
        bool same = fva_fba.blocked == v.check.blocked_sets[0].reactions &&
                    fva_bidir.blocked == v.check.blocked_sets[1].reactions;

        std::printf("reactions %zu, species %zu, components %zu\n", v.model->reactions.size(),
                    v.model->species.size(), v.check.check_components.size());
        std::printf("full check %.3f s (FBA pass alone %.3f s)\n", full, fba_only);
        std::printf("solves: FBA %ld, Bidirectional %ld, Dynamic %i\n", fba_solves, rodov_solves - fba_solves,
                    dynamic_programmes(v));
        std::printf("peak memory %ld kB\n", peak_kilobytes());
        std::printf("flux-variability baseline %.3f s (%i + %i solves), %.1fx the full check; sets %s\n",
                    baseline, fva_fba.solves, fva_bidir.solves, baseline / full, same ? "agree" : "DIFFER");
    }
    return 0;
}
