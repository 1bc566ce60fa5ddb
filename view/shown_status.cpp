/*
 * Copies one method's blocked flags onto the visible elements of the last rebuild, then joins them
 * into one vector in element order.
 */
#include "view/shown_status.h"

#include "model/fba_model.h"
#include "view/network_index.h"

void show_reaction_status(const FBA_model& model, const Network_index& network, int status,
                          const std::vector<bool>& all_reactions, const std::vector<bool>& all_species,
                          Shown_status& shown) {
    // Resizing keeps the old bits for a status outside 0..3 while matching the network's current
    // counts.
    shown.shown_blocked_species.resize(network.species_count, false);
    shown.shown_blocked_reactions.resize(network.reaction_count, false);
    if (status == status_always_on) {
        shown.reaction_status = status_always_on;
        shown.shown_blocked_species.assign(network.species_count, false);
        shown.shown_blocked_reactions.assign(network.reaction_count, false);
    } else if (status >= status_fba && status <= status_dynamic) {
        shown.reaction_status = status;
        // Compacts the per-record flags down to the visible records.
        model.compact_species_flags(shown.shown_blocked_species, all_species);
        model.compact_reaction_flags(shown.shown_blocked_reactions, all_reactions);
    }
    // Rebuilt on every call, reactions first, so index i matches element i.
    shown.shown_blocked_elements = shown.shown_blocked_reactions;
    shown.shown_blocked_elements.insert(shown.shown_blocked_elements.end(),
                                        shown.shown_blocked_species.begin(),
                                        shown.shown_blocked_species.end());
}
