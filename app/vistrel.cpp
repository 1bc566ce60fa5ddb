/*
 * Forwards the main object's work to free functions over the model, the network index, the
 * selection and the shown status. on_reaction_status is the shared step: it picks the blocked sets
 * for the chosen method and shows them. Both the rebuild and the consistency check end by calling
 * it. reset_model drops everything that names records of the old model before it swaps in the
 * empty one.
 */
#include "app/vistrel.h"

#include "analysis/check_consistency.h"
#include "app/form_host.h"
#include "app/main_layout.h"

Vistrel::Vistrel() {
    reset_model();
}

int Vistrel::reset_model() {
    selection.searched = -1;
    selection.selected = -1;
    selection.hovered = -1;
    // Its nodes name records of the model being dropped.
    trace = Error_trace();
    after_model_reset(views, selection);
    // The edited element belonged to the model being dropped: its form closes at the next check.
    forms.edited_kind = edited_nothing;
    forms.edited_id.clear();
    model = std::make_unique<FBA_model>();
    return 0;
}

void Vistrel::rebuild_network(const Renamed_element& renamed) {
    ::rebuild_network(*model, network, selection, renamed);
    read_blocked_sets(*model, check.blocked_sets);
    std::string reply;
    on_reaction_status(this, shown.reaction_status, &reply);
    after_network_rebuild(views, selection, network, shown.shown_blocked_elements);
    // While a long job runs, what it leaves for the widgets waits, so the form is closed at the
    // job's end instead.
    if (!window.job_running) {
        close_form_of_removed_element(*this);
    }
}

void Vistrel::node_index_by_name(int& index) const {
    ::node_index_by_name(*model, network, index);
}

void Vistrel::on_reaction_status(Vistrel* owner, int status, std::string* reply) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    // The empty vector stands for both the reactions and the species when no method is chosen.
    static const std::vector<bool> none;
    const bool method = status >= status_fba && status <= status_dynamic;
    // Only statuses from status_fba to status_dynamic pick a set, at index status - 1; any other
    // status shows empty sets.
    const Blocked_sets* set = method ? &v.check.blocked_sets[status - 1] : nullptr;
    show_reaction_status(*v.model, v.network, status, set ? set->reactions : none, set ? set->species : none,
                         v.shown);
    v.redraw = true;
}

void Vistrel::build_compartment_outlines() {
    ::build_compartment_outlines(*model, network);
}

void Vistrel::check_consistency(bool all_methods) {
    // Any traced result starts the count of rebuilds since the last check again.
    const int traced = check_model(*model, all_methods, print_times, check, trace);
    if (traced > 0) {
        selection.rebuilds_since_check = 0;
    }
    if (check.check_reactions <= 0 || check.check_species <= 0) {
        return; // ended early: everything shown stays as it was
    }
    // on_reaction_status always sets redraw, so the flag is saved here and put back after it.
    const bool redraw_before = redraw;
    std::string reply;
    on_reaction_status(this, shown.reaction_status, &reply);
    redraw = redraw_before;
}
