// Lays out iJO1366 (about 4,400 nodes) with sfdp a few times and prints the best time, beside the
// time of building the graph plan alone.
#include "app/vistrel.h"
#include "view/graph_layout.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The load prints its model box; the benchmark shows only its own lines.
int load_quietly(FBA_model& model, const std::string& path) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    const int result = model.load(path);
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return result;
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string path = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    if (access(path.c_str(), R_OK) != 0) {
        std::printf("%s not found: nothing to measure\n", path.c_str());
        return 0;
    }
    Vistrel v;
    if (load_quietly(*v.model, path) != 0) {
        std::printf("could not load %s\n", path.c_str());
        return 1;
    }
    v.rebuild_network();
    const Network_index& n = v.network;
    const Layout_input input{n.reaction_count,  n.species_count, n.component,
                             n.component_count, n.species_index, n.edges};

    const int repeats = 3;
    double best_plan = 1e300;
    double best_layout = 1e300;
    Layout_graph plan;
    Layout_result result;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        plan = build_layout_graph(*v.model, input);
        const double plan_ms = milliseconds_since(start);
        best_plan = plan_ms < best_plan ? plan_ms : best_plan;
        start = std::chrono::steady_clock::now();
        result = layout_graph(*v.model, input);
        const double layout_ms = milliseconds_since(start);
        best_layout = layout_ms < best_layout ? layout_ms : best_layout;
    }
    std::printf("iJO1366_L2.xml: %d elements, %zu graph nodes, %zu graph edges, %d without position\n",
                v.network.node_count, plan.node_names.size(), plan.edge_names.size(),
                result.missing_positions);
    std::printf("best of %d: graph plan %.2f ms, sfdp layout %.1f ms (plan is %.2f %% of the layout)\n",
                repeats, best_plan, best_layout, 100.0 * best_plan / best_layout);
    std::printf("goal: layout and first frame under 3000 ms\n");
    return result.missing_positions == 0 ? 0 : 1;
}
