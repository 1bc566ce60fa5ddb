#pragma once

#include "view/element_info.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class FBA_model;
class Shape_batch;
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

// Draws an edge between two elements in a colour; the network picture supplies it.
using Edge_drawer = std::function<void(Shape_batch&, ALLEGRO_COLOR, int from, int to)>;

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

// A triangle of the given base width from g pointing at p; nothing when g and p coincide.
void wedge(Shape_batch& batch, const Point& g, const Point& p, double width, ALLEGRO_COLOR colour);
