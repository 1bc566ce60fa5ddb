/*
 * Lays the network out with Graphviz and writes the positions back into the model. tied_species
 * finds, per compartment, the visible species of the largest component that join reactions
 * spanning two or more compartments. build_layout_graph makes element k node k, keeps the in-range
 * edges and adds two centre nodes per non-extracellular compartment, each linked to those species,
 * so the engine draws them near each other. layout_graph builds a cgraph graph from that plan,
 * runs the engine and parses each element node's "pos" with read_position. element_records pairs
 * element k with the k-th visible reaction or species in map order.
 */
#include "view/graph_layout.h"

#include "view/compartment_outlines.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <charconv>
#include <cstring>
#include <set>

namespace {

// The element's component label, 0 for an element the labels do not cover.
int label_of(const std::vector<int>& component, int element) {
    // Negative and past-end indices both give 0, which never equals the largest label.
    if (element < 0 || static_cast<std::size_t>(element) >= component.size()) {
        return 0;
    }
    return component[element];
}

// Ties the species of cross-compartment reactions in the largest component to their compartments.
std::map<std::string, std::set<int>> tied_species(const FBA_model& model, const Layout_input& input) {
    // Every compartment gets an entry, possibly empty; the end hint suits keys that arrive already
    // sorted from the model's map.
    std::map<std::string, std::set<int>> tied;
    for (const auto& entry : model.compartments) {
        tied.emplace_hint(tied.end(), entry.first, std::set<int>());
    }
    const int largest = largest_component(input.component, input.component_count);
    // The participants that are visible species, with their compartment ids.
    std::vector<std::pair<int, const std::string*>> participants;
    for (const auto& entry : model.reactions) {
        const Reaction& reaction = entry.second;
        if (reaction.hidden) {
            continue;
        }
        participants.clear();
        std::set<std::string> crossed;
        for (const auto* side : {&reaction.reactants, &reaction.products}) {
            for (const auto& participant : *side) {
                auto position = input.species_index.find(participant.first);
                auto species = model.species.find(participant.first);
                // A participant counts only if the index knows it and the model holds it as a
                // visible species; anything else neither adds a compartment nor gets tied.
                if (position == input.species_index.end() || species == model.species.end() ||
                    species->second.hidden) {
                    continue;
                }
                const std::string& compartment = species->second.compartment;
                participants.emplace_back(position->second, &compartment);
                if (!compartment.empty()) {
                    crossed.insert(compartment);
                }
            }
        }
        // Example: A in "c" and B in "e" give crossed {c, e}, so both may be tied; A and B both in
        // "c" give {c}, and nothing is tied.
        if (crossed.size() < 2 || largest == 0) {
            continue;
        }
        for (const auto& participant : participants) {
            // A species with an empty compartment id was recorded but finds a set only if some
            // compartment has that id; its element index is reaction_count plus its species index.
            auto set = tied.find(*participant.second);
            if (set != tied.end() &&
                label_of(input.component, input.reaction_count + participant.first) == largest) {
                set->second.insert(participant.first);
            }
        }
    }
    return tied;
}

// Skips leading blanks and one '+', neither of which from_chars accepts; text after the number is
// ignored and text with no number gives 0. Example: " +12.5!" yields 12.5.
double leading_number(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n')) {
        ++begin;
    }
    if (begin < end && *begin == '+') {
        ++begin;
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0.0;
}

// The record of each element: the k-th visible reaction for element k, the k-th visible species for
// element R + k; null where the counts run past the records.
std::vector<std::array<double, 2>*> element_records(FBA_model& model, int reaction_count, int species_count) {
    std::vector<std::array<double, 2>*> out(reaction_count + species_count, nullptr);
    int k = 0;
    for (auto& entry : model.reactions) {
        // Hidden records take no index, so element k is the k-th visible reaction in key order.
        if (!entry.second.hidden && k < reaction_count) {
            out[k++] = &entry.second.position;
        }
    }
    k = 0;
    for (auto& entry : model.species) {
        if (!entry.second.hidden && k < species_count) {
            out[reaction_count + k++] = &entry.second.position;
        }
    }
    return out;
}

} // namespace

int largest_component(const std::vector<int>& component, int component_count) {
    if (component_count <= 0) {
        return 0;
    }
    std::vector<int> sizes(component_count + 1, 0);
    for (int label : component) {
        if (label >= 1 && label <= component_count) {
            ++sizes[label];
        }
    }
    // Replacing only on a strictly larger count keeps the lowest label on ties. Example: labels
    // {1, 2, 2, 1} with count 2 give sizes 2 and 2, so 1 is returned.
    int largest = 1;
    for (int label = 2; label <= component_count; ++label) {
        if (sizes[label] > sizes[largest]) {
            largest = label;
        }
    }
    return largest;
}

Layout_graph build_layout_graph(const FBA_model& model, const Layout_input& input) {
    Layout_graph graph;
    const int n = input.reaction_count + input.species_count;
    for (int i = 0; i < n; ++i) {
        graph.node_names.push_back(std::to_string(i));
    }
    // k counts every input edge, skipped ones too, so an edge is named by its input position.
    // Example: with n = 3, edges {0,1}, {0,99}, {1,2} become "0" and "2".
    int k = 0;
    for (const auto& edge : input.edges) {
        // An edge past the elements would name a node that is not there.
        if (edge[0] >= 0 && edge[0] < n && edge[1] >= 0 && edge[1] < n) {
            graph.edge_names.push_back(std::to_string(k));
            graph.edge_ends.push_back({edge[0], edge[1]});
        }
        ++k;
    }
    for (const auto& entry : tied_species(model, input)) {
        const std::string& id = entry.first;
        if (entry.second.empty() || is_extracellular(id, model.compartments.at(id).name)) {
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            // The centre's node number is the node count before its name is pushed, which is how
            // edge_ends refer to it.
            const int centre = static_cast<int>(graph.node_names.size());
            const std::string prefix = id + "-" + std::to_string(c);
            graph.node_names.push_back(prefix + "-center");
            for (int j : entry.second) {
                // Node numbers at n and above belong to centre nodes, so a species index past
                // species_count is left out rather than linked to one.
                if (input.reaction_count + j >= n) {
                    continue;
                }
                graph.edge_names.push_back(prefix + "-" + std::to_string(j));
                graph.edge_ends.push_back({centre, input.reaction_count + j});
            }
        }
    }
    return graph;
}

std::array<double, 2> read_position(const char* text) {
    if (text == nullptr) {
        return {0.0, 0.0};
    }
    const char* end = text + std::strlen(text);
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        const double both = leading_number(text, end);
        return {both, both};
    }
    return {leading_number(text, comma), leading_number(comma + 1, end)};
}

Layout_result layout_graph(FBA_model& model, const Layout_input& input, const char* engine) {
    Layout_result result;
    const int n = input.reaction_count + input.species_count;
    if (n <= 0) {
        return result;
    }
    const std::vector<std::array<double, 2>*> records =
        element_records(model, input.reaction_count, input.species_count);
    const Layout_graph plan = build_layout_graph(model, input);

    // One context serves every layout: Graphviz 2.42's text plugin keeps a pointer to a font name
    // that freeing a context releases, so the next context's layout read freed memory. Each run
    // still starts from nothing: the graph and its layout are freed before returning.
    static GVC_t* const context = gvContext();
    char graph_name[] = "G";
    Agraph_t* graph = context != nullptr ? agopen(graph_name, Agundirected, nullptr) : nullptr;
    std::vector<Agnode_t*> nodes;
    bool laid_out = false;
    if (graph != nullptr) {
        char attribute[] = "repulsiveforce";
        char force[] = "1.10";
        agsafeset(graph, attribute, force, force);
        nodes.reserve(plan.node_names.size());
        // The name is copied so data() gives the non-const char* agnode takes; nodes[i] is plan
        // node i.
        for (std::string name : plan.node_names) {
            nodes.push_back(agnode(graph, name.data(), 1));
        }
        for (std::size_t e = 0; e < plan.edge_names.size(); ++e) {
            std::string name = plan.edge_names[e];
            agedge(graph, nodes[plan.edge_ends[e][0]], nodes[plan.edge_ends[e][1]], name.data(), 1);
        }
        // gvLayout returns 0 on success; without a context or graph, laid_out stays false and no
        // node gets "pos".
        laid_out = gvLayout(context, graph, engine) == 0;
        if (laid_out) {
            // Renders nowhere; what matters is that it attaches "pos" to every node.
            gvRender(context, graph, "dot", nullptr);
        }
    }

    // Only the first n nodes, the elements, are read back; the centre nodes only shape the layout.
    result.positions[0].resize(n);
    result.positions[1].resize(n);
    char pos[] = "pos";
    for (int i = 0; i < n; ++i) {
        const char* text = laid_out && nodes[i] != nullptr ? agget(nodes[i], pos) : nullptr;
        // A failed layout leaves no "pos" (or an empty one): the node stays where it was.
        std::array<double, 2> p{0.0, 0.0};
        if (text != nullptr && *text != '\0') {
            p = read_position(text);
        } else {
            // The fallback is the record's old position, or the origin for an element without a
            // record.
            ++result.missing_positions;
            if (records[i] != nullptr) {
                p = *records[i];
            }
        }
        result.positions[0][i] = p[0];
        result.positions[1][i] = p[1];
        if (records[i] != nullptr) {
            *records[i] = p;
        }
    }

    // The layout is freed only when one was made; the graph is always closed, while the shared
    // context lives on.
    if (graph != nullptr) {
        if (laid_out) {
            gvFreeLayout(context, graph);
        }
        agclose(graph);
    }
    return result;
}
