/*
 * Lays out the model's network. If the network's counts differ from the model's visible reactions
 * or species, the network is rebuilt first. The layout then runs on it, and the positions are
 * kept.
 */
#include "app/vistrel.h"
#include "view/graph_layout.h"
#include "view/view_transform.h"

int Vistrel::layout_graph() {
    // The counts are the network index's: it must describe the model being laid out.
    if (network.reaction_count != model->count_visible_reactions() ||
        network.species_count != model->count_visible_species()) {
        rebuild_network();
    }
    const Layout_input input{network.reaction_count,  network.species_count, network.component,
                             network.component_count, network.species_index, network.edges};
    Layout_result result = ::layout_graph(*model, input);
    network.positions = std::move(result.positions);
    // Outlines and the view fit both depend on the new positions, so they follow the layout.
    build_compartment_outlines();
    fit_view(view, network.positions, canvas_rect());
    redraw = true;
    return 0;
}
