/*
 * Keeps the derived views of an element: its blocked module, the allowed elements reachable from
 * it, and its pathway tree. blocked_module finds modules by depth-first search with
 * count_reachable and caches them for one allowed mask. module_for_display and tree_for_display
 * keep the selected element's result and build a hovered element's result without keeping it.
 * show_module_records and restore_model_records bracket module view by swapping every record's
 * views, and the after_ hooks drop cached results when the network or model changes.
 */
#include "view/neighbour_views.h"

#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/selection.h"

#include <cstddef>

// Iterative depth-first search: elements are marked visited when pushed, so each is pushed once,
// and the return counts the elements reached in this call. An element with no adjacency row is
// counted but has no neighbours.
int count_reachable(std::set<int>& out, const std::vector<std::vector<int>>& adjacency,
                    const std::vector<bool>& allowed, int start, std::vector<bool>& visited) {
    const auto usable = [&](int e) {
        return e >= 0 && static_cast<std::size_t>(e) < allowed.size() && allowed[e] &&
               static_cast<std::size_t>(e) < visited.size() && !visited[e];
    };
    if (!usable(start)) {
        return 0;
    }
    int count = 0;
    std::vector<int> stack{start};
    visited[start] = true;
    while (!stack.empty()) {
        const int e = stack.back();
        stack.pop_back();
        out.insert(e);
        ++count;
        if (static_cast<std::size_t>(e) >= adjacency.size()) {
            continue;
        }
        for (int next : adjacency[e]) {
            if (usable(next)) {
                visited[next] = true;
                stack.push_back(next);
            }
        }
    }
    return count;
}

void forget_modules(Module_cache& cache) {
    cache.valid = false;
    cache.allowed.clear();
    cache.module_of.clear();
    cache.modules.clear();
}

const std::set<int>& blocked_module(Module_cache& cache, const std::vector<std::vector<int>>& neighbours,
                                    const std::vector<bool>& allowed, int element) {
    static const std::set<int> none;
    // The cache is rebuilt whenever the allowed mask differs from the one its modules were found
    // for.
    if (!cache.valid || cache.allowed != allowed || cache.module_of.size() != allowed.size()) {
        forget_modules(cache);
        cache.allowed = allowed;
        cache.module_of.assign(allowed.size(), -1);
        cache.valid = true;
    }
    if (element < 0 || static_cast<std::size_t>(element) >= allowed.size() || !allowed[element]) {
        return none;
    }
    // Each member of a found module gets the same module number, so later queries for any member
    // reuse it without another search.
    if (cache.module_of[element] == -1) {
        std::set<int> module;
        std::vector<bool> visited(allowed.size(), false);
        count_reachable(module, neighbours, allowed, element, visited);
        const int k = static_cast<int>(cache.modules.size());
        for (int member : module) {
            cache.module_of[member] = k;
        }
        cache.modules.push_back(std::move(module));
    }
    return cache.modules[cache.module_of[element]];
}

void choose_neighbour_view(Neighbour_views& views, Selection& selection, int id) {
    // An id outside the known views leaves the view unchanged, but the module, tree and traces are
    // cleared either way.
    if (id >= neighbour_none && id <= neighbour_rodov_ureruz) {
        selection.neighbour_view = id;
    }
    selection.module.clear();
    views.module_root = -1;
    views.pathway_tree.clear();
    views.tree_root = -1;
    selection.traced_reaction = -1;
    selection.traced_sources.clear();
    selection.traced_species = -1;
}

std::set<int> module_for_display(Neighbour_views& views, Selection& selection, const Network_index& network,
                                 const std::vector<bool>& shown_blocked_elements, int element) {
    const bool is_selected = element == selection.selected;
    if (is_selected && views.module_root == element) {
        return selection.module;
    }
    std::set<int> module =
        blocked_module(views.module_cache, network.neighbours, shown_blocked_elements, element);
    // Only the selected element's module is kept; asking for another element drops it, so
    // returning to the selection looks it up in the cache again.
    if (is_selected) {
        selection.module = module;
        views.module_root = element;
    } else if (!selection.module.empty()) {
        selection.module.clear();
        views.module_root = -1;
    }
    return module;
}

void build_tree_for(const Network_index& n, int direction, int root, Pathway_tree& tree) {
    tree.clear();
    // Direction 0 passes predecessors with not_producible; 1 passes successors with the input and
    // output lists swapped and not_consumable; any other direction leaves the tree empty.
    if (direction == 0) {
        build_pathway_tree(n.predecessors, tree, n.reaction_inputs, n.reaction_outputs, n.reversible,
                           n.not_producible, root, n.reaction_count, pathway_depth_limit);
    } else if (direction == 1) {
        build_pathway_tree(n.successors, tree, n.reaction_outputs, n.reaction_inputs, n.reversible,
                           n.not_consumable, root, n.reaction_count, pathway_depth_limit);
    }
}

const Pathway_tree& tree_for_display(Neighbour_views& views, const Selection& selection,
                                     const Network_index& network, int element, Pathway_tree& scratch) {
    const bool is_selected = element == selection.selected;
    if (is_selected && views.tree_root == element) {
        return views.pathway_tree;
    }
    if (is_selected) {
        build_tree_for(network, views.ancestry_direction, element, views.pathway_tree);
        views.tree_root = element;
        return views.pathway_tree;
    }
    // A hovered element's tree goes into the caller's scratch and the selected tree is dropped, so
    // it is rebuilt on the next request for the selection.
    if (!views.pathway_tree.empty()) {
        views.pathway_tree.clear();
        views.tree_root = -1;
    }
    build_tree_for(network, views.ancestry_direction, element, scratch);
    return scratch;
}

bool can_enter_module_view(const Neighbour_views& views, const Selection& selection, int reaction_status) {
    return reaction_status != 0 && !views.module_view &&
           selection.neighbour_view == neighbour_blocked_module && selection.selected != -1 &&
           selection.module.size() >= 2;
}

void show_module_records(FBA_model& model, const Network_index& network, const std::set<int>& module) {
    // Every record's views are swapped before anything is hidden; restore_model_records performs
    // the same swap, so the two calls pair up around module view.
    for (auto& entry : model.reactions) {
        swap_model_views(entry.second);
    }
    for (auto& entry : model.species) {
        swap_model_views(entry.second);
    }
    for (auto& entry : model.reactions) {
        entry.second.hidden = true;
    }
    for (auto& entry : model.species) {
        entry.second.hidden = true;
    }
    // Members below reaction_count are reactions, the rest species, looked up by node id; unknown
    // ids are skipped.
    for (int m : module) {
        if (m < 0 || static_cast<std::size_t>(m) >= network.node_ids.size()) {
            continue;
        }
        const std::string& id = network.node_ids[m];
        if (m < network.reaction_count) {
            auto found = model.reactions.find(id);
            if (found != model.reactions.end()) {
                found->second.hidden = false;
            }
        } else {
            auto found = model.species.find(id);
            if (found != model.species.end()) {
                found->second.hidden = false;
            }
        }
    }
}

void restore_model_records(FBA_model& model) {
    for (auto& entry : model.reactions) {
        swap_model_views(entry.second);
    }
    for (auto& entry : model.species) {
        swap_model_views(entry.second);
    }
}

void after_network_rebuild(Neighbour_views& views, Selection& selection, const Network_index& network,
                           const std::vector<bool>& shown_blocked_elements) {
    forget_modules(views.module_cache);
    views.pathway_tree.clear();
    views.tree_root = -1;
    views.module_root = -1;
    // A rebuild may renumber elements, so cached modules and trees go; a shown module is
    // recomputed for the selection if it is still in range.
    if (!selection.module.empty()) {
        selection.module.clear();
        if (selection.selected >= 0 && selection.selected < network.node_count) {
            module_for_display(views, selection, network, shown_blocked_elements, selection.selected);
        }
    }
    // Rebuilds in module view count as edits unless they come from switching views;
    // tracing_current_after_return needs that count to be 0.
    if (views.module_view && !views.switching_views) {
        ++views.edits_in_module_view;
    }
}

bool tracing_current_after_return(const Neighbour_views& views, const Selection& selection) {
    return selection.rebuilds_since_check == 2 && views.edits_in_module_view == 0;
}

void after_model_reset(Neighbour_views& views, Selection& selection) {
    views.module_view = false;
    views.edits_in_module_view = 0;
    views.switching_views = false;
    views.module_root = -1;
    views.pathway_tree.clear();
    views.tree_root = -1;
    forget_modules(views.module_cache);
    selection.module.clear();
}
