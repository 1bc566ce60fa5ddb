// Edit menu, Purge menu and the delete command.
#include "app/vistrel.h"

#include <iterator>
#include <string>

namespace {

// Entry ids as on_edit_menu receives them in `id`; ids it does not know do nothing.
enum Edit_entry : int {
    edit_undo = 0,
    edit_redo = 1,
    edit_replot = 2,
    edit_recalc_all = 3,
    edit_recalc_fba = 4
};

// on_purge_menu handles purge_selected first, then ignores any id outside
// purge_boundary..purge_blocked.
enum Purge_entry : int {
    purge_boundary = 0,
    purge_extracellular = 1,
    purge_orphan_species = 2,
    purge_empty_reactions = 3,
    purge_clusters = 4,
    purge_selected = 5,
    purge_blocked = 6,
};

constexpr int ends_with = 0; // match mode of remove_species_by_pattern

// The shared tail of the purge commands: the network index is rebuilt from the changed model, a
// redraw is requested, and then the compartment outlines are built again.
void refresh_after_change(Vistrel& v) {
    v.rebuild_network();
    v.redraw = true;
    v.build_compartment_outlines();
}

} // namespace

void Vistrel::on_edit_menu(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    // Undo and redo do the same refresh as refresh_after_change, written out here.
    switch (id) {
    case edit_undo:
    case edit_redo:
        if (id == edit_undo) {
            v.model->undo();
        } else {
            v.model->redo();
        }
        v.rebuild_network();
        v.redraw = true;
        v.build_compartment_outlines();
        return;
    case edit_replot:
    case edit_recalc_all:
    case edit_recalc_fba:
        // Replot and both recalculations run as jobs only on a non-empty model, but a redraw is
        // requested either way.
        if (!v.model->is_empty()) {
            if (id == edit_replot) {
                v.run_job([&v] { return v.layout_graph(); });
            } else {
                // Recalc all passes true to check_consistency and Recalc FBA passes false; the
                // lambda returns 0 as the job's result.
                const bool all_methods = id == edit_recalc_all;
                v.run_job([&v, all_methods] {
                    v.check_consistency(all_methods);
                    return 0;
                });
            }
        }
        v.redraw = true;
        return;
    default:
        return;
    }
}

void Vistrel::on_purge_menu(Vistrel* owner, int id, std::string*) {
    // On an empty model every purge entry, Purge selected included, does nothing.
    if (owner == nullptr || owner->model->is_empty()) {
        return;
    }
    Vistrel& v = *owner;
    FBA_model& m = *v.model;
    // delete_selected does its own refresh, so this entry returns before the status check and the
    // refresh below.
    if (id == purge_selected) {
        v.delete_selected();
        return;
    }
    // The shown view's reaction status decides which flag Purge blocked removes.
    const int status = v.shown.reaction_status;
    // Unknown ids, and Purge blocked while the view shows status_always_on, leave the model alone
    // and only rebuild the outlines.
    if (id < purge_boundary || id > purge_blocked || (id == purge_blocked && status == status_always_on)) {
        v.build_compartment_outlines();
        return;
    }
    switch (id) {
    case purge_boundary:
        // Species whose id ends in "_b" or "_boundary" are removed, and so is every species of a
        // compartment named "Boundary" or "boundary".
        m.remove_species_by_pattern("_b", ends_with, true);
        m.remove_species_by_pattern("_boundary", ends_with, true);
        m.remove_compartment_species("Boundary", true);
        m.remove_compartment_species("boundary", true);
        break;
    case purge_extracellular:
        m.remove_species_by_pattern("_e", ends_with, true);
        m.remove_species_by_pattern("_extracellular", ends_with, true);
        m.remove_compartment_species("Extracellular", true);
        m.remove_compartment_species("extracellular", true);
        break;
    case purge_orphan_species:
        m.purge_orphan_species(true);
        break;
    case purge_empty_reactions:
        m.purge_empty_reactions(true);
        break;
    case purge_clusters:
        m.keep_largest_cluster(true);
        break;
    case purge_blocked:
        // Flag index: 0 for status_fba, 1 for status_bidirectional, 2 for any other status
        // (status_always_on has already returned above).
        m.purge_flagged(status == status_fba ? 0 : status == status_bidirectional ? 1 : 2, true);
        break;
    }
    refresh_after_change(v);
}

// Selection encoding: -1 is nothing, and -2-k is the k-th compartment outline in map order (-3
// gives k = 1, the second outline). Values 0..reaction_count-1 are reaction nodes, and higher
// values are species nodes. A stale index removes nothing but still clears the selection and
// refreshes.
void Vistrel::delete_selected() {
    const int selected = selection.selected;
    if (selected == -1) {
        return;
    }
    const int node_count = static_cast<int>(network.node_ids.size());
    if (selected <= -2) {
        const int k = -2 - selected;
        if (k < static_cast<int>(network.outlines.size())) {
            // std::next walks the ordered outline map to its k-th entry, whose key is the
            // compartment id.
            model->remove_compartment(std::next(network.outlines.begin(), k)->first, true);
        }
    } else if (selected < network.reaction_count && selected < node_count) {
        model->purge_reactions({network.node_ids[selected]}, true, false);
    } else if (selected < node_count) {
        model->purge_species({network.node_ids[selected]}, true, false);
    }
    // The selection is cleared before the rebuild, which renumbers the nodes.
    selection.selected = -1;
    redraw = true;
    rebuild_network();
    build_compartment_outlines();
}
