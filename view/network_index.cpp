#include "view/network_index.h"

#include "analysis/component_matrix.h"
#include "app/vistrel.h"

#include <cmath>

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

int visible_index(const Visible_numbering& numbering, const std::string& id) {
    auto reaction = numbering.reactions.find(id);
    if (reaction != numbering.reactions.end()) {
        return reaction->second;
    }
    auto species = numbering.species.find(id);
    return species == numbering.species.end() ? -1 : species->second;
}

namespace {

bool all_reached(const std::vector<int>& elements, const std::vector<bool>& reached) {
    for (int element : elements) {
        if (!reached[element]) {
            return false;
        }
    }
    return true;
}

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
    reached.flip();
    return reached;
}

void Vistrel::node_index_by_name(int& index) const {
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= node_ids.size()) {
        index = -1;
        return;
    }
    index = visible_index(number_visible_records(*model), node_ids[index]);
}

namespace {

// Compartment id of outline element -2-k, or empty when there is none.
std::string outline_id(const std::map<std::string, std::vector<Point>>& outlines, int element) {
    int k = -2 - element;
    for (const auto& entry : outlines) {
        if (k-- == 0) {
            return entry.first;
        }
    }
    return std::string();
}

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
int carried_over(int element, const std::vector<std::string>& old_ids, const Visible_numbering& numbering) {
    if (element < 0) {
        return -1;
    }
    if (static_cast<std::size_t>(element) >= old_ids.size()) {
        return -1;
    }
    return visible_index(numbering, old_ids[element]);
}

} // namespace

void Vistrel::rebuild_network() {
    ++rebuilds_since_check;
    traced_reaction = -1;
    traced_sources.clear();
    traced_species = -1;
    if (neighbour_view == 4) {
        selected = -1;
    }

    const FBA_model& m = *model;
    const int r_count = m.count_visible_reactions();
    const int s_count = m.count_visible_species();
    const Visible_numbering numbering = number_visible_records(m);

    // Outline selections follow their compartment id, since the outline numbering may shift.
    const std::string searched_outline = searched < -1 ? outline_id(outlines, searched) : std::string();
    const std::string selected_outline = selected < -1 ? outline_id(outlines, selected) : std::string();
    const bool had_selection = selected != -1;
    if (searched < -1) {
        searched = -1;
    }
    if (selected < -1) {
        selected = -1;
    }
    searched = carried_over(searched, node_ids, numbering);
    if (had_selection) {
        selected = carried_over(selected, node_ids, numbering);
        if (!module.empty()) {
            std::set<int> carried;
            for (int member : module) {
                const int now = member < 0 ? -1 : carried_over(member, node_ids, numbering);
                if (now != -1) {
                    carried.insert(now);
                }
            }
            module = carried;
        }
    }

    reaction_count = r_count;
    species_count = s_count;
    node_count = r_count + s_count;
    const int n_count = node_count;

    for (int method = 0; method < 3; ++method) {
        Blocked_sets& set = blocked_sets[method];
        set.reactions.clear();
        set.species.clear();
        for (const auto& entry : m.reactions) {
            set.reactions.push_back(entry.second.blocked[method]);
        }
        for (const auto& entry : m.species) {
            set.species.push_back(entry.second.blocked[method]);
        }
    }
    std::string reply;
    on_reaction_status(this, reaction_status, &reply);

    positions[0].clear();
    positions[1].clear();
    node_ids.clear();
    reaction_index.clear();
    species_index.clear();
    reversible.clear();
    objective_reactions.clear();
    reaction_inputs.assign(r_count, {});
    reaction_outputs.assign(r_count, {});
    for (const auto& entry : m.reactions) {
        if (entry.second.hidden) {
            continue;
        }
        const Reaction& reaction = entry.second;
        const int i = static_cast<int>(node_ids.size());
        positions[0].push_back(reaction.position[0]);
        positions[1].push_back(reaction.position[1]);
        node_ids.push_back(entry.first);
        reaction_index.emplace_hint(reaction_index.end(), entry.first, i);
        reversible.push_back(reaction.reversible);
        if (!(reaction.objective_coefficient == 0.0)) {
            objective_reactions.push_back(i);
        }
        // Species ids that name no visible species (hidden, or missing after a failed load)
        // stay out of the lists.
        for (const auto& reactant : reaction.reactants) {
            auto found = numbering.species.find(reactant.first);
            if (found != numbering.species.end()) {
                reaction_inputs[i].push_back(found->second);
            }
        }
        for (const auto& product : reaction.products) {
            auto found = numbering.species.find(product.first);
            if (found != numbering.species.end()) {
                reaction_outputs[i].push_back(found->second);
            }
        }
    }
    for (const auto& entry : m.species) {
        if (entry.second.hidden) {
            continue;
        }
        const int i = static_cast<int>(node_ids.size());
        positions[0].push_back(entry.second.position[0]);
        positions[1].push_back(entry.second.position[1]);
        node_ids.push_back(entry.first);
        species_index.emplace_hint(species_index.end(), entry.first, i - r_count);
    }

    producers.assign(s_count, {});
    consumers.assign(s_count, {});
    reversible_touching.assign(s_count, {});
    edges.clear();
    for (int i = 0; i < r_count; ++i) {
        std::vector<std::vector<int>>& to_outputs = reversible[i] ? reversible_touching : producers;
        std::vector<std::vector<int>>& to_inputs = reversible[i] ? reversible_touching : consumers;
        for (int o : reaction_outputs[i]) {
            to_outputs[o - r_count].push_back(i);
        }
        for (int x : reaction_inputs[i]) {
            to_inputs[x - r_count].push_back(i);
        }
        const int rev = reversible[i] ? 1 : 0;
        for (int x : reaction_inputs[i]) {
            edges.push_back({x, i, rev});
        }
        for (int o : reaction_outputs[i]) {
            edges.push_back({i, o, rev});
        }
    }

    neighbours.assign(n_count, {});
    predecessors.assign(n_count, {});
    successors.assign(n_count, {});
    for (const auto& edge : edges) {
        const int from = edge[0];
        const int to = edge[1];
        neighbours[from].push_back(to);
        neighbours[to].push_back(from);
        predecessors[to].push_back(from);
        successors[from].push_back(to);
        if (edge[2] != 0) {
            predecessors[from].push_back(to);
            successors[to].push_back(from);
        }
    }

    endpoint_species.assign(s_count, false);
    disjoint_species.assign(s_count, false);
    for (int j = 0; j < s_count; ++j) {
        const bool made = !producers[j].empty();
        const bool used = !consumers[j].empty();
        const std::size_t both_ways = reversible_touching[j].size();
        endpoint_species[j] = (both_ways == 1 && !made && !used) || (both_ways == 0 && made != used);
        disjoint_species[j] = both_ways == 0 && !made && !used;
    }

    std::vector<int> sources;
    std::vector<int> sinks;
    for (int i = 0; i < r_count; ++i) {
        const bool has_in = !reaction_inputs[i].empty();
        const bool has_out = !reaction_outputs[i].empty();
        if ((!has_in && has_out) || (reversible[i] && has_in && !has_out)) {
            sources.push_back(i);
        }
        if ((has_in && !has_out) || (reversible[i] && !has_in && has_out)) {
            sinks.push_back(i);
        }
    }
    not_producible =
        unreached_elements(r_count, s_count, reaction_inputs, reaction_outputs, reversible, sources);
    not_consumable =
        unreached_elements(r_count, s_count, reaction_outputs, reaction_inputs, reversible, sinks);

    component_count = label_all_components(neighbours, component);

    build_compartment_outlines();
    if (!searched_outline.empty()) {
        searched = outline_element(outlines, searched_outline);
    }
    if (!selected_outline.empty()) {
        selected = outline_element(outlines, selected_outline);
    }
}

void Vistrel::on_reaction_status(Vistrel* owner, int status, std::string* reply) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    v.shown_blocked_species.resize(v.species_count, false);
    v.shown_blocked_reactions.resize(v.reaction_count, false);
    if (status == 0) {
        v.reaction_status = 0;
        v.shown_blocked_species.assign(v.species_count, false);
        v.shown_blocked_reactions.assign(v.reaction_count, false);
    } else if (status >= 1 && status <= 3) {
        v.reaction_status = status;
        const Blocked_sets& set = v.blocked_sets[status - 1];
        v.model->compact_species_flags(v.shown_blocked_species, set.species);
        v.model->compact_reaction_flags(v.shown_blocked_reactions, set.reactions);
    }
    v.shown_blocked_elements = v.shown_blocked_reactions;
    v.shown_blocked_elements.insert(v.shown_blocked_elements.end(), v.shown_blocked_species.begin(),
                                    v.shown_blocked_species.end());
    v.redraw = true;
}
