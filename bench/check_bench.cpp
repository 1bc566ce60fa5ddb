// Times the network rebuild and the Dynamic method on every real model, with peak memory.
#include "analysis/check_clock.h"
#include "analysis/check_consistency.h"
#include "app/vistrel.h"
#include "bench/bench_util.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs `work` with standard output sent to /dev/null; returns the best of `repeats` timings.
template <typename Work> double best_seconds(int repeats, Work work) {
    double best = 1e300;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    FILE* sink = std::fopen("/dev/null", "w");
    if (sink != nullptr) {
        dup2(fileno(sink), STDOUT_FILENO);
    }
    for (int i = 0; i < repeats; ++i) {
        const double start = check_clock();
        work();
        best = std::min(best, check_clock() - start);
        std::fflush(stdout);
    }
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (sink != nullptr) {
        std::fclose(sink);
    }
    return best;
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string folder = QM_MODELS_DIR;
    const std::vector<std::string> files = model_files(folder);
    if (files.empty()) {
        std::printf("no models in %s: nothing to time\n", folder.c_str());
        return 0;
    }
    std::vector<std::string> lines;
    for (const std::string& file : files) {
        Vistrel v;
        if (v.model->load(folder + "/" + file) != 0) {
            lines.push_back(file + ": could not be loaded");
            continue;
        }
        const double rebuild = best_seconds(10, [&v] { v.rebuild_network(); });
        const double check = best_seconds(1, [&v] { v.check_consistency(true); });
        const double dynamic = best_seconds(5, [&v] { run_dynamic_method(v.check, v.print_times); });
        std::size_t non_zeros = 0;
        for (const Component_matrix& c : v.check.check_components) {
            for (const Sparse_row& row : c.matrix) {
                non_zeros += row.size();
            }
        }
        char line[512];
        std::snprintf(line, sizeof line,
                      "%-28s %5zu species %5zu reactions %6zu non-zeros  rebuild %7.2f ms  check %8.2f ms  "
                      "dynamic %8.2f ms  peak %ld kB",
                      file.c_str(), v.model->species.size(), v.model->reactions.size(), non_zeros,
                      rebuild * 1e3, check * 1e3, dynamic * 1e3, peak_kilobytes());
        lines.push_back(line);
    }
    std::printf("\n");
    for (const std::string& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    std::printf("goal on iJO1366_L2.xml: rebuild under 20 ms, dynamic under 200 ms\n");
    return 0;
}
