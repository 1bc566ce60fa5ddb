#pragma once

#include "view/pathway_tree.h"

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FBA_model;
struct Network_index;
struct Selection;

// The modules of the shown blocked flags, found once per flags and network and read for any element:
// hovering the network asks for the same modules frame after frame.
struct Module_cache {
    std::vector<bool> allowed;  // the shown blocked flags the modules were found for
    std::vector<int> module_of; // per element: index into `modules`, -1 not yet found
    std::vector<std::set<int>> modules;
    bool valid = false;
};

// State of the neighbour views, the pathway tree and the blocked-module view.
struct Neighbour_views {
    bool module_view = false;
    int module_root = -1; // element whose module Selection::module holds
    Pathway_tree pathway_tree;
    int tree_root = -1;
    int ancestry_direction = 0; // 0 ancestry, 1 descent
    Module_cache module_cache;
    // Rebuilds since entering the module view that were not the switch itself (edits in the view):
    // after one, returning to the whole model must not make an older check's tracing current again.
    int edits_in_module_view = 0;
    bool switching_views = false; // set by the switch around its own rebuild
    // Lines of the information pane, kept also when there is no window.
    std::vector<std::string> pane_lines;
};

// Adds to `out` every element reachable from `start` through `adjacency` over allowed elements not yet
// visited; returns how many were added. Iterative, so a long chain cannot overflow the stack.
int count_reachable(std::set<int>& out, const std::vector<std::vector<int>>& adjacency,
                    const std::vector<bool>& allowed, int start, std::vector<bool>& visited);

// The blocked module of `element`: what count_reachable finds from it over the allowed elements.
// Answers from the cache while the flags are the ones it was filled for; call
// forget_modules when the neighbour lists change.
const std::set<int>& blocked_module(Module_cache& cache, const std::vector<std::vector<int>>& neighbours,
                                    const std::vector<bool>& allowed, int element);
void forget_modules(Module_cache& cache);

// The menu choice: the mode when id is 0..4; every choice drops the caches and the traced state.
void choose_neighbour_view(Neighbour_views& views, Selection& selection, int id);

// The module of `element` as the pane shows it, with the selection's cache rule: the selected
// element keeps its module in Selection::module; showing another element drops that cache.
std::set<int> module_for_display(Neighbour_views& views, Selection& selection, const Network_index& network,
                                 const std::vector<bool>& shown_blocked_elements, int element);

// The pathway tree of `element` with the selection's cache rule; a direction other than 0 or 1 gives
// an empty tree.
const Pathway_tree& tree_for_display(Neighbour_views& views, const Selection& selection,
                                     const Network_index& network, int element, Pathway_tree& scratch);

// Builds the tree of `root` in `direction` from the network's lists.
void build_tree_for(const Network_index& network, int direction, int root, Pathway_tree& tree);

// Exchanges position with saved_position and hidden with saved_hidden.
template <class Record> void swap_model_views(Record& record) {
    std::swap(record.position, record.saved_position);
    std::swap(record.hidden, record.saved_hidden);
}

// Whether "Blocked module" acts now.
bool can_enter_module_view(const Neighbour_views& views, const Selection& selection, int reaction_status);

// Swaps every record's views and shows only the module's members (element indices of `network`).
void show_module_records(FBA_model& model, const Network_index& network, const std::set<int>& module);

// Swaps every record's views back.
void restore_model_records(FBA_model& model);

// After every network rebuild: caches that index the old network are dropped; the selection's module
// is found again for the carried selection, and a rebuild inside the module view that was not the
// switch counts as an edit.
void after_network_rebuild(Neighbour_views& views, Selection& selection, const Network_index& network,
                           const std::vector<bool>& shown_blocked_elements);

// Whether "Whole model" may declare the last check's tracing current again: exactly the two switches
// happened since the check, and nothing was edited in between.
bool tracing_current_after_return(const Neighbour_views& views, const Selection& selection);

// After a model reset (New, Open): the module view is left without restoring anything, since the
// fresh records hold no whole-model layout to restore.
void after_model_reset(Neighbour_views& views, Selection& selection);
