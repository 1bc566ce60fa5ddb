#pragma once

#include "view/element_info.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

class FBA_model;
class Shape_batch;
class Svg_document;
struct Check_results;
struct Error_trace;
struct Network_index;
struct Selection;
struct Shown_status;

// The check numbers every record, hidden ones included; the view numbers the visible ones. These
// translate by id, so results of a check made inside the blocked-module view name the right elements.
// Both give -1 for what the other side does not hold.
int element_of_check_node(const Check_results& check, const Network_index& network, int node);
int check_node_of_element(const Check_results& check, const Network_index& network, int element);

// The tracing describes the shown model: FBA status chosen and nothing rebuilt since the check.
bool rodov_view_available(int reaction_status, int rebuilds_since_check);

// The species (element indices, ascending) that explain blocked reaction `reaction`; empty when it is
// not blocked by the FBA pass.
std::set<int> traced_sources_of(const Check_results& check, const Error_trace& trace,
                                const Network_index& network, int reaction);

// Follows the selection (and, with nothing selected, the element shown).
void update_traced_state(Selection& selection, const Check_results& check, const Error_trace& trace,
                         const Network_index& network, int element);

// "reversibility", "source", "stoichiometry", else "cycle".
std::string error_type_text(int type);
// "sink - unsupp", "source - unsupp", else "sink&source - unsupp".
std::string group_type_text(int type);

// Draws an edge between two elements in a colour into a sink; the network picture supplies it.
template <class Sink> using Edge_drawer_for = std::function<void(Sink&, ALLEGRO_COLOR, int from, int to)>;
using Edge_drawer = Edge_drawer_for<Shape_batch>;

// Everything the mode reads, in one place.
struct Rodov_inputs {
    const FBA_model& model;
    const Network_index& network;
    const Shown_status& shown;
    const Check_results& check;
    const Error_trace& trace;
    const Highlight_style& style;
    const Node_palette& palette;
};

// One showing of `element` in the Rodov Ureruz view, after update_traced_state. With `batch` the
// highlights are drawn into it; with `pane` the pane's lines are written there, and the result tells
// whether the pane is to be set. Lookups that miss show nothing for their part.
bool rodov_show(const Rodov_inputs& in, const Selection& selection, int element, Shape_batch* batch,
                const Screen_frame* frame, const Edge_drawer& draw_edge, std::vector<std::string>* pane);

// Node sets of the check translated to element indices: reactions and species, ascending.
struct Element_sets {
    std::set<int> reactions;
    std::set<int> species;
    bool found = false;
};

// What the trace knows of one source species of the traced reaction.
struct Traced_source {
    bool known = false; // false: the trace holds nothing for this pair
    int group_key = -1; // -1: no constraining group
    Element_sets module;
    Element_sets group;
};
Traced_source traced_source(const Rodov_inputs& in, const Selection& selection, int species);

// The view's highlights for the SVG export, from the traced state alone: the traced species' source
// part (group edges in the export's own colour), then the traced reaction's marker and crosses.
void rodov_highlight_svg(const Rodov_inputs& in, const Selection& selection, Svg_document& document,
                         const Screen_frame& frame, const Edge_drawer_for<Svg_document>& draw_edge);

// A triangle of the given base width from g pointing at p; nothing when g and p coincide.
template <class Sink>
void wedge(Sink& sink, const Point& g, const Point& p, double width, ALLEGRO_COLOR colour) {
    const double dx = p.first - g.first;
    const double dy = p.second - g.second;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return;
    }
    const double nx = -dy / length * width / 2.0;
    const double ny = dx / length * width / 2.0;
    sink.triangle(g.first + nx, g.second + ny, g.first - nx, g.second - ny, p.first, p.second, colour);
}
