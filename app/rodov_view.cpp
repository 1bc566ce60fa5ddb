/*
 * Links the consistency check's numbering of reactions and species to the view's element
 * numbering, and uses the link to explain blocked reactions. Element indices put reactions first,
 * then species offset by reaction_count; check nodes put check_reactions first, then species.
 * update_traced_state keeps the Selection's traced reaction, sources and species in step with
 * clicks. traced_source looks up the blocked module and constraining group for one source species,
 * and rodov_show and rodov_highlight_svg draw them with pane text or into SVG. The drawing
 * templates take any sink offering disc, ring, line, cross and triangle.
 */
#include "app/rodov_view.h"

#include "analysis/check_results.h"
#include "gui/colour_key.h"
#include "gui/shape_batch.h"
#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/selection.h"
#include "view/shown_status.h"
#include "view/svg_document.h"

#include <cmath>
#include <cstddef>

// Check nodes below check_reactions are reactions and are looked up by id. Later nodes are
// species, offset by the view's reaction_count. For example, species index 4 with 10 reactions in
// view gives element 14. Ids the view does not hold give -1.
int element_of_check_node(const Check_results& check, const Network_index& network, int node) {
    if (node < 0 || static_cast<std::size_t>(node) >= check.check_ids.size()) {
        return -1;
    }
    const std::string& id = check.check_ids[node];
    if (node < check.check_reactions) {
        auto found = network.reaction_index.find(id);
        return found != network.reaction_index.end() ? found->second : -1;
    }
    auto found = network.species_index.find(id);
    return found != network.species_index.end() ? network.reaction_count + found->second : -1;
}

// This is the inverse mapping. Species positions are offset by check_reactions, so species
// position 2 with 7 check reactions gives node 9.
int check_node_of_element(const Check_results& check, const Network_index& network, int element) {
    if (element < 0 || static_cast<std::size_t>(element) >= network.node_ids.size()) {
        return -1;
    }
    const std::string& id = network.node_ids[element];
    if (element < network.reaction_count) {
        auto found = check.check_reaction_position.find(id);
        return found != check.check_reaction_position.end() ? found->second : -1;
    }
    auto found = check.check_species_position.find(id);
    return found != check.check_species_position.end() ? check.check_reactions + found->second : -1;
}

bool rodov_view_available(int reaction_status, int rebuilds_since_check) {
    return reaction_status == status_fba && rebuilds_since_check == 0;
}

// reaction_errors is keyed by check node, and the keys of each entry are the source nodes. A
// source outside the view translates to -1 and is dropped. A non-reaction element, or a reaction
// without an entry, yields an empty set.
std::set<int> traced_sources_of(const Check_results& check, const Error_trace& trace,
                                const Network_index& network, int reaction) {
    std::set<int> sources;
    if (reaction < 0 || reaction >= network.reaction_count) {
        return sources;
    }
    auto found = trace.reaction_errors.find(check_node_of_element(check, network, reaction));
    if (found == trace.reaction_errors.end()) {
        return sources;
    }
    for (const auto& pair : found->second) {
        const int e = element_of_check_node(check, network, pair.first);
        if (e != -1) {
            sources.insert(e);
        }
    }
    return sources;
}

namespace {

// A reaction counts as an error reaction only when the trace holds an entry for its check node.
// Species and out-of-range indices give false.
bool is_error_reaction(const Check_results& check, const Error_trace& trace, const Network_index& network,
                       int reaction) {
    if (reaction < 0 || reaction >= network.reaction_count) {
        return false;
    }
    return trace.reaction_errors.count(check_node_of_element(check, network, reaction)) != 0;
}

// All three fields are cleared together so that none refers to a trace the others no longer
// follow.
void reset_traced(Selection& s) {
    s.traced_reaction = -1;
    s.traced_sources.clear();
    s.traced_species = -1;
}

} // namespace

// With nothing selected, the sources follow the shown element. A selected error reaction becomes
// the traced reaction, and reselecting it keeps the state. A selected species is kept only when it
// is one of the traced sources, which narrows the trace to that source. Any other selection clears
// everything.
void update_traced_state(Selection& s, const Check_results& check, const Error_trace& trace,
                         const Network_index& network, int element) {
    if (s.selected == -1) {
        reset_traced(s);
        s.traced_sources = traced_sources_of(check, trace, network, element);
        return;
    }
    if (s.selected < network.reaction_count) {
        if (s.selected == s.traced_reaction) {
            return;
        }
        if (is_error_reaction(check, trace, network, s.selected)) {
            s.traced_reaction = s.selected;
            s.traced_sources = traced_sources_of(check, trace, network, s.selected);
            s.traced_species = -1;
        } else {
            reset_traced(s);
        }
        return;
    }
    if (s.traced_sources.count(s.selected) != 0) {
        s.traced_species = s.selected;
    } else {
        reset_traced(s);
    }
}

// Any code outside 0 to 2 gives "cycle".
std::string error_type_text(int type) {
    switch (type) {
    case 0:
        return "reversibility";
    case 1:
        return "source";
    case 2:
        return "stoichiometry";
    default:
        return "cycle";
    }
}

// Any code other than 0 or 1, including -1 for a missing type, gives the combined text.
std::string group_type_text(int type) {
    switch (type) {
    case 0:
        return "sink - unsupp";
    case 1:
        return "source - unsupp";
    default:
        return "sink&source - unsupp";
    }
}

namespace {

// A missing key yields empty sets with `found` false. A present key sets `found` even if none of
// its nodes translate. The first set holds reaction nodes and the second holds species nodes.
Element_sets translate(const Check_results& check, const Network_index& network,
                       const std::map<int, Node_sets>& sets, int key) {
    Element_sets out;
    auto found = sets.find(key);
    if (found == sets.end()) {
        return out;
    }
    out.found = true;
    for (int node : found->second.first) {
        const int e = element_of_check_node(check, network, node);
        if (e != -1) {
            out.reactions.insert(e);
        }
    }
    for (int node : found->second.second) {
        const int e = element_of_check_node(check, network, node);
        if (e != -1) {
            out.species.insert(e);
        }
    }
    return out;
}

bool bit(const std::vector<bool>& bits, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < bits.size() && bits[i];
}

// The constraining group over the whole picture: its edges, every other node in its own colour, then the
// group's nodes in the constraining colours on top.
template <class Sink>
void draw_group(const Rodov_inputs& in, const Element_sets& group, Sink& batch, const Screen_frame& frame,
                const Edge_drawer_for<Sink>& draw_edge, ALLEGRO_COLOR edge_colour) {
    const Network_index& n = in.network;
    const Node_palette& pal = in.palette;
    const float r = pal.node_radius;
    // Edges are drawn only between group reactions and group species. A species the model lists as
    // a reactant points into the reaction, and every other edge points out. Without a drawer no
    // edges are drawn.
    for (int g : group.reactions) {
        const auto reaction = in.model.reactions.find(n.node_ids[g]);
        for (int p : n.neighbours[g]) {
            if (group.species.count(p) == 0 || !draw_edge) {
                continue;
            }
            const bool reactant =
                reaction != in.model.reactions.end() && reaction->second.reactants.count(n.node_ids[p]) != 0;
            if (reactant) {
                draw_edge(batch, edge_colour, p, g);
            } else {
                draw_edge(batch, edge_colour, g, p);
            }
        }
    }
    // Nodes are painted after the edges so that they cover edge ends. Non-group reactions take the
    // blocked colour or the active colour by element index.
    for (int i = 0; i < n.reaction_count; ++i) {
        const Point p = frame.at(n, i);
        if (group.reactions.count(i) == 0 && frame.inside(p)) {
            batch.disc(p.first, p.second, r,
                       bit(in.shown.shown_blocked_reactions, i) ? pal.blocked_reaction_colour
                                                                : pal.active_reaction_colour);
        }
    }
    // Species bits are indexed by species position j, not by element. Disjoint takes precedence
    // over blocked. Group species are skipped here and get no endpoint ring.
    for (int i = n.reaction_count; i < n.node_count; ++i) {
        const Point p = frame.at(n, i);
        if (group.species.count(i) != 0 || !frame.inside(p)) {
            continue;
        }
        const int j = i - n.reaction_count;
        ALLEGRO_COLOR colour = pal.active_species_colour;
        if (bit(n.disjoint_species, j)) {
            colour = pal.disjoint_colour;
        } else if (bit(in.shown.shown_blocked_species, j)) {
            colour = pal.blocked_species_colour;
        }
        batch.disc(p.first, p.second, r, colour);
        if (bit(n.endpoint_species, j)) {
            // The ring fills the band between the two radii. For example, node radius 4 and
            // endpoint radius 6 give band 2, so a ring of radius 5 and thickness 2 covers 4 to 6.
            const double band = pal.endpoint_radius - pal.node_radius;
            batch.ring(p.first, p.second, pal.endpoint_radius - band / 2.0, pal.endpoint_colour, band);
        }
    }
    // Group nodes come last so that the constraining colours sit on top.
    for (int g : group.reactions) {
        const Point p = frame.at(n, g);
        if (frame.inside(p)) {
            batch.disc(p.first, p.second, r, pal.constraining_reaction_colour);
        }
    }
    for (int s : group.species) {
        const Point p = frame.at(n, s);
        if (frame.inside(p)) {
            batch.disc(p.first, p.second, r, pal.constraining_species_colour);
        }
    }
}

// The blocked module around a source: wedges into its species, lines with dots to the rest.
template <class Sink>
void draw_trace(const Rodov_inputs& in, const Element_sets& module, Sink& batch, const Screen_frame& frame) {
    const Network_index& n = in.network;
    const double w = in.style.trace_width;
    const ALLEGRO_COLOR c = in.style.trace_colour;
    // For each module reaction, a wedge narrows toward each neighbouring module species. Any other
    // neighbour gets a line ending in a dot. The reaction's own dot is drawn last, and dots have
    // half the line width as radius so they round off the lines.
    for (int g : module.reactions) {
        const Point gp = frame.at(n, g);
        for (int p : n.neighbours[g]) {
            const Point pp = frame.at(n, p);
            if (module.species.count(p) != 0) {
                wedge(batch, gp, pp, w, c);
            } else {
                batch.line(gp.first, gp.second, pp.first, pp.second, c, w);
                batch.disc(pp.first, pp.second, w / 2.0, c);
            }
        }
        batch.disc(gp.first, gp.second, w / 2.0, c);
    }
}

// Three concentric crosses, shrinking by half a step in size and a full step in thickness each
// time. For example, size 10, thickness 4 and step 1 give 10/4, 9.5/3 and 9/2, with white in the
// middle.
template <class Sink> void three_crosses(const Highlight_style& s, Sink& batch, const Point& p) {
    batch.cross(p.first, p.second, s.cross_size, s.cross_thickness, s.cross_outline_colour);
    batch.cross(p.first, p.second, s.cross_size - s.cross_step / 2.0, s.cross_thickness - s.cross_step,
                rgba8(255, 255, 255));
    batch.cross(p.first, p.second, s.cross_size - s.cross_step, s.cross_thickness - 2.0 * s.cross_step,
                s.cross_centre_colour);
}

// The group (when it has one) and then the trace of the module behind one traced source.
template <class Sink>
void draw_source(const Rodov_inputs& in, const Traced_source& source, Sink& sink, const Screen_frame& frame,
                 const Edge_drawer_for<Sink>& draw_edge, ALLEGRO_COLOR group_edge_colour) {
    // The group goes first so that the module trace is drawn over it.
    if (source.group_key != -1 && source.group.found) {
        draw_group(in, source.group, sink, frame, draw_edge, group_edge_colour);
    }
    draw_trace(in, source.module, sink, frame);
}

// The marker on reaction `r` and the crosses on the sources that explain it.
template <class Sink>
void draw_traced_reaction(const Rodov_inputs& in, const Selection& sel, int r, Sink& sink,
                          const Screen_frame& frame) {
    const Point rp = frame.at(in.network, r);
    sink.disc(rp.first, rp.second, in.style.marker_radius, in.palette.blocked_reaction_colour);
    for (int s : sel.traced_sources) {
        three_crosses(in.style, sink, frame.at(in.network, s));
    }
}

} // namespace

// species_cycles is keyed by the species' check node. Its inner map, keyed by the traced
// reaction's check node, holds the module key and the group key. If either lookup misses, `known`
// stays false.
Traced_source traced_source(const Rodov_inputs& in, const Selection& sel, int species) {
    Traced_source out;
    const Network_index& n = in.network;
    const int s_node = check_node_of_element(in.check, n, species);
    const int r_node = check_node_of_element(in.check, n, sel.traced_reaction);
    const auto cycles = in.trace.species_cycles.find(s_node);
    if (cycles == in.trace.species_cycles.end() || cycles->second.reactions.count(r_node) == 0) {
        return out;
    }
    out.known = true;
    // at() cannot throw here because count() was checked above.
    const std::pair<int, int> keys = cycles->second.reactions.at(r_node);
    out.group_key = keys.second;
    out.module = translate(in.check, n, in.trace.error_modules, keys.first);
    out.group = translate(in.check, n, in.trace.error_groups, keys.second);
    return out;
}

// Only the traced state is used. The source part is drawn when a traced species has a known trace,
// and the reaction marker is drawn whenever a reaction is traced. The marker goes last, on top.
void rodov_highlight_svg(const Rodov_inputs& in, const Selection& sel, Svg_document& document,
                         const Screen_frame& frame, const Edge_drawer_for<Svg_document>& draw_edge) {
    if (sel.traced_species != -1) {
        const Traced_source source = traced_source(in, sel, sel.traced_species);
        if (source.known) {
            draw_source(in, source, document, frame, draw_edge, in.style.group_edge_colour_svg);
        }
    }
    if (sel.traced_reaction != -1) {
        draw_traced_reaction(in, sel, sel.traced_reaction, document, frame);
    }
}

// The source part applies when `element` is one of the traced sources and no species is traced
// yet, or when a species is traced and `element` is the selection.
bool rodov_show(const Rodov_inputs& in, const Selection& sel, int element, Shape_batch* batch,
                const Screen_frame* frame, const Edge_drawer& draw_edge, std::vector<std::string>* pane) {
    const Network_index& n = in.network;
    std::vector<std::string> list1;
    std::vector<std::string> list2;
    const bool source_part = (sel.traced_species == -1 && sel.traced_sources.count(element) != 0) ||
                             (sel.traced_species != -1 && element == sel.selected);
    if (source_part) {
        const int s = sel.traced_species != -1 ? sel.traced_species : element;
        const Traced_source source = traced_source(in, sel, s);
        if (source.known) {
            // `cycles` is always found here, since `known` means traced_source already found this
            // same check node.
            const auto cycles = in.trace.species_cycles.find(check_node_of_element(in.check, n, s));
            const int b = source.group_key;
            const Element_sets& module = source.module;
            const Element_sets& group = source.group;
            if (pane) {
                list1.push_back("$tInconsistency-inducing species - " + element_label(in.model, n, s));
                list1.push_back("$" + colour_markup(in.palette.blocked_reaction_colour) +
                                "Blocked reactions (" + error_type_text(cycles->second.type) + "):");
                list1.push_back("\t");
                for (int g : module.reactions) {
                    list1.push_back(element_label(in.model, n, g));
                }
                if (b != -1) {
                    const auto type = in.trace.error_source_types.find(b);
                    list1.push_back("");
                    list1.push_back(
                        "$" + colour_markup(in.palette.constraining_species_colour) +
                        "Constraining species group (" +
                        group_type_text(type != in.trace.error_source_types.end() ? type->second : -1) +
                        "):");
                    list1.push_back("\t");
                    for (int g : group.species) {
                        list1.push_back(element_label(in.model, n, g));
                    }
                }
            }
            if (batch && frame) {
                draw_source(in, source, *batch, *frame, draw_edge, in.style.group_edge_colour);
            }
        }
    }
    // The reaction part applies when nothing is selected and `element` is an error reaction, or
    // when the selection is the traced reaction or the traced species.
    const bool reaction_part =
        (sel.selected == -1 && is_error_reaction(in.check, in.trace, n, element)) ||
        (sel.selected != -1 && (sel.selected == sel.traced_reaction || sel.selected == sel.traced_species));
    if (reaction_part) {
        // `r` is the traced reaction when one is set, else the shown element.
        const int r = sel.traced_reaction != -1 ? sel.traced_reaction : element;
        if (batch && frame) {
            draw_traced_reaction(in, sel, r, *batch, *frame);
        }
        if (pane) {
            list2.push_back("$tSpecies inducing inconsitency in " + element_label(in.model, n, r));
            for (int s : sel.traced_sources) {
                list2.push_back(element_label(in.model, n, s));
            }
        }
    }
    // The source part's lines take precedence. The pane is overwritten even when both lists are
    // empty, and the result is true whenever a pane was passed.
    if (pane) {
        *pane = !list1.empty() ? list1 : list2;
    }
    return pane != nullptr;
}
