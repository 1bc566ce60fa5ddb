/*
 * Builds the Network_index from the visible records of an FBA_model and carries the selection
 * across each rebuild. number_visible_records numbers reactions first, then species, in their
 * maps' key order, and index_visible_records walks the same order, so both agree on every index.
 * From the reactions' input and output lists the code derives per-species reaction lists, edges,
 * adjacency lists, endpoint and disjoint species, and the elements that sources and sinks cannot
 * reach. rebuild_network fixes the order: selections are converted to ids while the old arrays and
 * outlines still exist, then everything is rebuilt, and outline selections are found again by
 * compartment id. Selection values below -1 stand for outlines, -2 - k being outline k.
 */
#include "view/network_index.h"

#include <cmath>

// Species numbers continue after the reactions and are node indices: with two visible reactions, a
// hidden species A and a visible B, B gets 2.
Visible_numbering number_visible_records(const FBA_model& model) {
    Visible_numbering numbering;
    int index = 0;
    for (const auto& entry : model.reactions) {
        if (!entry.second.hidden) {
            numbering.reactions.emplace(entry.first, index++);
        }
    }
    for (const auto& entry : model.species) {
        if (!entry.second.hidden) {
            numbering.species.emplace(entry.first, index++);
        }
    }
    return numbering;
}

// Reactions are looked up first, so an id naming both a reaction and a species resolves to the
// reaction; an id in neither gives -1.
int visible_index(const Visible_numbering& numbering, const std::string& id) {
    auto reaction = numbering.reactions.find(id);
    if (reaction != numbering.reactions.end()) {
        return reaction->second;
    }
    auto species = numbering.species.find(id);
    return species == numbering.species.end() ? -1 : species->second;
}

namespace {

// An empty list counts as reached, so a reaction with nothing behind it can fire.
bool all_reached(const std::vector<int>& elements, const std::vector<bool>& reached) {
    for (int element : elements) {
        if (!reached[element]) {
            return false;
        }
    }
    return true;
}

// A reaction reaches what lies ahead of it; a reversible one also reaches what lies behind, since
// it can run backwards.
void reach_neighbours(int reaction, const std::vector<std::vector<int>>& behind,
                      const std::vector<std::vector<int>>& ahead, const std::vector<bool>& reversible,
                      std::vector<bool>& reached) {
    for (int element : ahead[reaction]) {
        reached[element] = true;
    }
    if (reversible[reaction]) {
        for (int element : behind[reaction]) {
            reached[element] = true;
        }
    }
}

} // namespace

// Called with inputs as `behind` and outputs as `ahead` from the sources, and with the lists
// swapped from the sinks. An irreversible reaction fires once everything behind it is reached; a
// reversible one fires when either side is empty or fully reached. Example: seed reaction 0 makes
// A, reaction 1 needs A and B, and nothing makes B: reaction 1 never fires, so it and its outputs
// stay unreached.
std::vector<bool> unreached_elements(int reaction_count, int species_count,
                                     const std::vector<std::vector<int>>& behind,
                                     const std::vector<std::vector<int>>& ahead,
                                     const std::vector<bool>& reversible, const std::vector<int>& seeds) {
    // Only whether an element has a level matters, so a flag per element stands for it.
    std::vector<bool> reached(reaction_count + species_count, false);
    for (int seed : seeds) {
        reached[seed] = true;
        reach_neighbours(seed, behind, ahead, reversible, reached);
    }
    std::vector<int> fresh;
    while (true) {
        // Reactions are collected in a full scan before any is marked, so a round fires only what
        // the previous rounds allowed; each round marks at least one new reaction, so there are at
        // most reaction_count rounds.
        fresh.clear();
        for (int r = 0; r < reaction_count; ++r) {
            if (reached[r]) {
                continue;
            }
            const bool go = reversible[r] ? behind[r].empty() || all_reached(behind[r], reached) ||
                                                ahead[r].empty() || all_reached(ahead[r], reached)
                                          : all_reached(behind[r], reached);
            if (go) {
                fresh.push_back(r);
            }
        }
        if (fresh.empty()) {
            break;
        }
        for (int r : fresh) {
            reached[r] = true;
        }
        for (int r : fresh) {
            reach_neighbours(r, behind, ahead, reversible, reached);
        }
    }
    // Flipping turns the reached flags into the unreached ones that are returned.
    reached.flip();
    return reached;
}

// The index is read against the network's current ids and mapped to the model's present numbering;
// an index past the ids becomes -1, and a negative one is left as it is. The numbering is rebuilt
// on each call.
void node_index_by_name(const FBA_model& model, const Network_index& network, int& index) {
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= network.node_ids.size()) {
        index = -1;
        return;
    }
    index = visible_index(number_visible_records(model), network.node_ids[index]);
}

namespace {

// Compartment id of outline element -2-k, or empty when there is none.
std::string outline_id(const std::map<std::string, std::vector<Point>>& outlines, int element) {
    // Element -2 names the first compartment in key order, -3 the second; -1 or a non-negative
    // element gives k below 0, which never reaches 0, so the result is empty.
    int k = -2 - element;
    for (const auto& entry : outlines) {
        if (k-- == 0) {
            return entry.first;
        }
    }
    return std::string();
}

// The inverse of outline_id; -1 when the id has no outline now.
int outline_element(const std::map<std::string, std::vector<Point>>& outlines, const std::string& id) {
    int k = 0;
    for (const auto& entry : outlines) {
        if (entry.first == id) {
            return -2 - k;
        }
        ++k;
    }
    return -1;
}

// Carries an element index over to the new numbering by id.
int carried_over(int element, const std::vector<std::string>& old_ids, const Visible_numbering& numbering,
                 const Renamed_element& renamed) {
    // A renamed element is found by its new id, since the old id in old_ids no longer exists; an
    // index past the old ids, or an id not visible now, gives -1.
    if (element < 0) {
        return -1;
    }
    if (element == renamed.element) {
        return visible_index(numbering, renamed.id);
    }
    if (static_cast<std::size_t>(element) >= old_ids.size()) {
        return -1;
    }
    return visible_index(numbering, old_ids[element]);
}

// Compartment ids of outline selections, restored once the new outlines exist.
struct Outline_selection {
    std::string searched;
    std::string selected;
};

// Every rebuild forgets the Rodov Ureruz display state; its view loses the selection too.
void reset_traced_state(Selection& selection) {
    // The counter rises on every rebuild, so it tells later code how many rebuilds followed the
    // last check.
    ++selection.rebuilds_since_check;
    selection.traced_reaction = -1;
    selection.traced_sources.clear();
    selection.traced_species = -1;
    if (selection.neighbour_view == neighbour_rodov_ureruz) {
        selection.selected = -1;
    }
}

// Element selections move to the new numbering by the ids the network still holds. Outline
// selections follow their compartment id, since the outline numbering may shift.
Outline_selection carry_selection_over(const Network_index& old, const Visible_numbering& numbering,
                                       const Renamed_element& renamed, Selection& selection) {
    const auto outline_now = [&](int element) {
        return element == renamed.element ? renamed.id : outline_id(old.outlines, element);
    };
    Outline_selection outline;
    // Outline selections are kept as compartment ids and set to -1 here, so carried_over treats
    // them as no selection.
    if (selection.searched < -1) {
        outline.searched = outline_now(selection.searched);
    }
    if (selection.selected < -1) {
        outline.selected = outline_now(selection.selected);
    }
    // Taken before the outline reset, so an outline selection still counts as a selection for the
    // module below.
    const bool had_selection = selection.selected != -1;
    if (selection.searched < -1) {
        selection.searched = -1;
    }
    if (selection.selected < -1) {
        selection.selected = -1;
    }
    selection.searched = carried_over(selection.searched, old.node_ids, numbering, renamed);
    if (had_selection) {
        selection.selected = carried_over(selection.selected, old.node_ids, numbering, renamed);
        if (!selection.module.empty()) {
            std::set<int> carried;
            // Members whose ids are no longer visible are dropped: a module {3, 7} where 7's
            // record was hidden keeps only the new index of 3.
            for (int member : selection.module) {
                const int now = member < 0 ? -1 : carried_over(member, old.node_ids, numbering, renamed);
                if (now != -1) {
                    carried.insert(now);
                }
            }
            selection.module = carried;
        }
    }
    return outline;
}

// Ids, positions, id maps and the reactions' input and output lists.
void index_visible_records(const FBA_model& m, const Visible_numbering& numbering, Network_index& n) {
    // Requires reaction_count to be set already, since the per-reaction lists are sized from it.
    const int r_count = n.reaction_count;
    n.positions[0].clear();
    n.positions[1].clear();
    n.node_ids.clear();
    n.reaction_index.clear();
    n.species_index.clear();
    n.reversible.clear();
    n.objective_reactions.clear();
    n.reaction_inputs.assign(r_count, {});
    n.reaction_outputs.assign(r_count, {});
    for (const auto& entry : m.reactions) {
        if (entry.second.hidden) {
            continue;
        }
        const Reaction& reaction = entry.second;
        const int i = static_cast<int>(n.node_ids.size());
        n.positions[0].push_back(reaction.position[0]);
        n.positions[1].push_back(reaction.position[1]);
        n.node_ids.push_back(entry.first);
        // Keys arrive in sorted order, so each id is inserted at the end; species_index instead
        // holds positions counted among the species (i - r_count).
        n.reaction_index.emplace_hint(n.reaction_index.end(), entry.first, i);
        n.reversible.push_back(reaction.reversible);
        // Written as a negated equality, so a NaN coefficient also marks the reaction as an
        // objective.
        if (!(reaction.objective_coefficient == 0.0)) {
            n.objective_reactions.push_back(i);
        }
        // Species ids that name no visible species (hidden, or missing after a failed load)
        // stay out of the lists.
        for (const auto& reactant : reaction.reactants) {
            auto found = numbering.species.find(reactant.first);
            if (found != numbering.species.end()) {
                n.reaction_inputs[i].push_back(found->second);
            }
        }
        for (const auto& product : reaction.products) {
            auto found = numbering.species.find(product.first);
            if (found != numbering.species.end()) {
                n.reaction_outputs[i].push_back(found->second);
            }
        }
    }
    for (const auto& entry : m.species) {
        if (entry.second.hidden) {
            continue;
        }
        const int i = static_cast<int>(n.node_ids.size());
        n.positions[0].push_back(entry.second.position[0]);
        n.positions[1].push_back(entry.second.position[1]);
        n.node_ids.push_back(entry.first);
        n.species_index.emplace_hint(n.species_index.end(), entry.first, i - r_count);
    }
}

// Per-species reaction lists, the edges and the three adjacency lists built from them.
void build_adjacency(Network_index& n) {
    // Per-species lists are indexed by species position (node index minus r_count); a reversible
    // reaction goes into reversible_touching for both its inputs and outputs, never into producers
    // or consumers.
    const int r_count = n.reaction_count;
    const int s_count = n.species_count;
    n.producers.assign(s_count, {});
    n.consumers.assign(s_count, {});
    n.reversible_touching.assign(s_count, {});
    n.edges.clear();
    for (int i = 0; i < r_count; ++i) {
        std::vector<std::vector<int>>& to_outputs = n.reversible[i] ? n.reversible_touching : n.producers;
        std::vector<std::vector<int>>& to_inputs = n.reversible[i] ? n.reversible_touching : n.consumers;
        for (int o : n.reaction_outputs[i]) {
            to_outputs[o - r_count].push_back(i);
        }
        for (int x : n.reaction_inputs[i]) {
            to_inputs[x - r_count].push_back(i);
        }
        // Each edge is {from, to, reversible}: input to reaction, reaction to output.
        const int rev = n.reversible[i] ? 1 : 0;
        for (int x : n.reaction_inputs[i]) {
            n.edges.push_back({x, i, rev});
        }
        for (int o : n.reaction_outputs[i]) {
            n.edges.push_back({i, o, rev});
        }
    }

    n.neighbours.assign(n.node_count, {});
    n.predecessors.assign(n.node_count, {});
    n.successors.assign(n.node_count, {});
    for (const auto& edge : n.edges) {
        const int from = edge[0];
        const int to = edge[1];
        n.neighbours[from].push_back(to);
        n.neighbours[to].push_back(from);
        n.predecessors[to].push_back(from);
        n.successors[from].push_back(to);
        // A reversible edge is also entered in the backward direction: for edge {2, 0, 1}, species
        // 2 gains 0 as a successor and reaction 0 gains 2.
        if (edge[2] != 0) {
            n.predecessors[from].push_back(to);
            n.successors[to].push_back(from);
        }
    }
}

// Endpoint and disjoint species, and what the sources and sinks do not reach.
void classify_elements(Network_index& n) {
    const int r_count = n.reaction_count;
    const int s_count = n.species_count;
    n.endpoint_species.assign(s_count, false);
    n.disjoint_species.assign(s_count, false);
    for (int j = 0; j < s_count; ++j) {
        const bool made = !n.producers[j].empty();
        const bool used = !n.consumers[j].empty();
        const std::size_t both_ways = n.reversible_touching[j].size();
        // An endpoint touches exactly one reversible reaction and nothing else, or no reversible
        // reaction and is only made or only used; a species touching no reaction is disjoint.
        n.endpoint_species[j] = (both_ways == 1 && !made && !used) || (both_ways == 0 && made != used);
        n.disjoint_species[j] = both_ways == 0 && !made && !used;
    }

    std::vector<int> sources;
    std::vector<int> sinks;
    for (int i = 0; i < r_count; ++i) {
        const bool has_in = !n.reaction_inputs[i].empty();
        const bool has_out = !n.reaction_outputs[i].empty();
        // A reversible reaction with inputs but no outputs can run backwards to produce, so it is
        // a source; a reversible reaction with outputs only is both a source and a sink.
        if ((!has_in && has_out) || (n.reversible[i] && has_in && !has_out)) {
            sources.push_back(i);
        }
        if ((has_in && !has_out) || (n.reversible[i] && !has_in && has_out)) {
            sinks.push_back(i);
        }
    }
    n.not_producible =
        unreached_elements(r_count, s_count, n.reaction_inputs, n.reaction_outputs, n.reversible, sources);
    n.not_consumable =
        unreached_elements(r_count, s_count, n.reaction_outputs, n.reaction_inputs, n.reversible, sinks);
}

} // namespace

void rebuild_network(const FBA_model& model, Network_index& network, Selection& selection,
                     const Renamed_element& renamed) {
    // Reset comes first; carrying must precede index_visible_records and
    // build_compartment_outlines, since it reads the old node_ids and outlines that they replace.
    reset_traced_state(selection);
    const Visible_numbering numbering = number_visible_records(model);
    const Outline_selection outline = carry_selection_over(network, numbering, renamed, selection);

    // The counts must be set before indexing, which sizes its lists from them.
    network.reaction_count = model.count_visible_reactions();
    network.species_count = model.count_visible_species();
    network.node_count = network.reaction_count + network.species_count;
    index_visible_records(model, numbering, network);
    build_adjacency(network);
    classify_elements(network);
    network.component_count = label_all_components(network.neighbours, network.component);

    build_compartment_outlines(model, network);
    // A compartment that lost its outline gives -1 here, leaving no selection.
    if (!outline.searched.empty()) {
        selection.searched = outline_element(network.outlines, outline.searched);
    }
    if (!outline.selected.empty()) {
        selection.selected = outline_element(network.outlines, outline.selected);
    }
}
