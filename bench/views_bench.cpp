// Pathway trees and blocked modules for the most connected species of iJO1366 (about 4,400 nodes):
// what hovering it costs on every drawn frame. Each figure is the best of several runs.
#include "app/vistrel.h"
#include "view/neighbour_views.h"
#include "view/pathway_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The load and the check print their boxes; the benchmark shows only its own lines.
template <class Job> int quietly(Job job) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    const int result = job();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return result;
}

double best_of(int repeats, const std::function<void()>& job) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        job();
        const double ms = milliseconds_since(start);
        best = ms < best ? ms : best;
    }
    return best;
}

std::size_t visible_nodes(const Pathway_tree& tree) {
    std::size_t count = 0;
    for (const auto& layer : tree) {
        for (const Tree_node& node : layer) {
            count += node.hidden ? 0 : 1;
        }
    }
    return count;
}

std::size_t all_nodes(const Pathway_tree& tree) {
    std::size_t count = 0;
    for (const auto& layer : tree) {
        count += layer.size();
    }
    return count;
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
    if (quietly([&] { return v.model->load(path); }) != 0) {
        std::printf("could not load %s\n", path.c_str());
        return 1;
    }
    v.rebuild_network();
    v.shown.reaction_status = status_fba;
    quietly([&] {
        v.check_consistency(false);
        return 0;
    });
    const Network_index& n = v.network;
    int hub = -1;
    for (int e = n.reaction_count; e < n.node_count; ++e) {
        if (hub == -1 || n.neighbours[e].size() > n.neighbours[hub].size()) {
            hub = e;
        }
    }
    // The largest blocked module, for a module that is not empty.
    int blocked_hub = -1;
    std::size_t largest = 0;
    {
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
    for (int direction : {0, 1}) {
        Pathway_tree tree;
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
        if (shown != out) {
            std::printf("cached module differs from a fresh search\n");
            return 1;
        }
    }
    return 0;
}
