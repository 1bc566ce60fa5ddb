// Lays out iJO1366 (about 4,400 nodes) with sfdp a few times and prints the best time, beside the
// time of building the graph plan alone.
#include "app/vistrel.h"
#include "bench/bench_util.h"
#include "view/graph_layout.h"

#include <chrono>
#include <cstdio>
#include <string>

// Loads iJO1366 quietly, builds its network index, then times the graph plan and the sfdp layout
// three times each and prints the best of each.
int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string path = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    // A missing model returns 0, so it is not counted as a failure.
    if (!model_present(path))
        return 0;
    Vistrel v;
    if (!load_quietly(v, path)) {
        std::printf("could not load %s\n", path.c_str());
        return 1;
    }
    v.rebuild_network();
    const Network_index& n = v.network;
    // The counts, components, species index and edges come from the rebuilt network, so
    // rebuild_network must run first.
    const Layout_input input{n.reaction_count,  n.species_count, n.component,
                             n.component_count, n.species_index, n.edges};

    const int repeats = 3;
    // Starting at 1e300 lets the first run always set the best.
    double best_plan = 1e300;
    double best_layout = 1e300;
    Layout_graph plan;
    Layout_result result;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        // The plan and the layout are timed apart; plan and result keep the last run's values for
        // the printed counts.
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
    // For example, a 12 ms plan and a 1500 ms layout print 0.80 %.
    std::printf("best of %d: graph plan %.2f ms, sfdp layout %.1f ms (plan is %.2f %% of the layout)\n",
                repeats, best_plan, best_layout, 100.0 * best_plan / best_layout);
    std::printf("goal: layout and first frame under 3000 ms\n");
    // Any node left without a position makes the exit status 1.
    return result.missing_positions == 0 ? 0 : 1;
}
