// Pathway trees and blocked modules for the most connected species of iJO1366 (about 4,400 nodes):
// what hovering it costs on every drawn frame. Each figure is the best of several runs.
#include "app/vistrel.h"
#include "bench/bench_util.h"
#include "view/neighbour_views.h"
#include "view/pathway_tree.h"

#include <cstdio>
#include <string>

namespace {

// Counts the nodes whose hidden flag is clear, over every layer.
std::size_t visible_nodes(const Pathway_tree& tree) {
    std::size_t count = 0;
    for (const auto& layer : tree) {
        for (const Tree_node& node : layer) {
            count += node.hidden ? 0 : 1;
        }
    }
    return count;
}

// Counts every node, hidden or not, so the two counts can be printed side by side.
std::size_t all_nodes(const Pathway_tree& tree) {
    std::size_t count = 0;
    for (const auto& layer : tree) {
        count += layer.size();
    }
    return count;
}

} // namespace

int main() {
    // Line buffering makes each figure appear as soon as its line is printed.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string path = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    // Without the model the benchmark ends with status 0, while a model that fails to load ends
    // with status 1.
    if (!model_present(path))
        return 0;
    Vistrel v;
    if (!load_quietly(v, path)) {
        std::printf("could not load %s\n", path.c_str());
        return 1;
    }
    // The network index is rebuilt before the check runs and before it is read below.
    v.rebuild_network();
    v.shown.reaction_status = status_fba;
    // The check prints its lines; the benchmark shows only its own.
    captured_stdout([&] { v.check_consistency(false); });
    const Network_index& n = v.network;
    int hub = -1;
    // Only indices from reaction_count up to node_count are candidates. Strict > keeps the
    // earliest index when two of them have the same number of neighbours.
    for (int e = n.reaction_count; e < n.node_count; ++e) {
        if (hub == -1 || n.neighbours[e].size() > n.neighbours[hub].size()) {
            hub = e;
        }
    }
    // The largest blocked module, for a module that is not empty.
    int blocked_hub = -1;
    // Strict > keeps the first element of the largest size. blocked_hub stays -1 when every module
    // is empty, and the loop below then skips it.
    std::size_t largest = 0;
    {
        // The cache lives only for this search, so the timed runs below do not start from it.
        Module_cache cache;
        for (int e = 0; e < n.node_count; ++e) {
            const std::size_t size =
                blocked_module(cache, n.neighbours, v.shown.shown_blocked_elements, e).size();
            if (size > largest) {
                largest = size;
                blocked_hub = e;
            }
        }
    }
    std::printf("iJO1366_L2.xml: %d elements; most connected species %s with %zu neighbours\n", n.node_count,
                n.node_ids[hub].c_str(), n.neighbours[hub].size());

    const int repeats = 20;
    // Direction 0 is printed as ancestry and 1 as descent.
    for (int direction : {0, 1}) {
        Pathway_tree tree;
        // The same tree is rebuilt on every repeat, and its sizes are printed from the last build.
        const double ms = best_of(repeats, [&] { build_tree_for(n, direction, hub, tree); });
        std::printf("%s tree: %zu layers, %zu nodes, %zu shown: %.3f ms (goal under 10 ms)\n",
                    direction == 0 ? "ancestry" : "descent", tree.size(), all_nodes(tree),
                    visible_nodes(tree), ms);
    }

    for (int root : {hub, blocked_hub}) {
        if (root < 0) {
            continue;
        }
        std::set<int> out;
        // out and visited are reset inside the timed lambda, so each repeat is a full search from
        // the root.
        const double fresh = best_of(repeats, [&] {
            out.clear();
            std::vector<bool> visited(n.node_count, false);
            count_reachable(out, n.neighbours, v.shown.shown_blocked_elements, root, visited);
        });
        Module_cache cache;
        blocked_module(cache, n.neighbours, v.shown.shown_blocked_elements, root);
        std::set<int> shown;
        const double cached = best_of(repeats, [&] {
            shown = module_for_display(v.views, v.selection, n, v.shown.shown_blocked_elements, root);
        });
        std::printf("module of %s: %zu members: search %.3f ms, showing through the cache %.3f ms (goal "
                    "under 10 ms)\n",
                    n.node_ids[root].c_str(), out.size(), fresh, cached);
        // A mismatch between the displayed module and the fresh search ends the run with status 1.
        if (shown != out) {
            std::printf("cached module differs from a fresh search\n");
            return 1;
        }
    }
    return 0;
}
