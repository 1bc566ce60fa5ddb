#pragma once

#include "view/drawing_settings.h"
#include "view/network_index.h"
#include "view/pathway_tree.h"
#include "view/view_transform.h"

#include <allegro5/allegro.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class FBA_model;
class Shape_batch;
struct Shown_status;

// Sizes and colours of the highlights, crosses and traces drawn over the canvas.
struct Highlight_style {
    double highlight_width = 3.0;
    double marker_radius = 6.0;
    double cross_size = 12.0;
    double cross_thickness = 9.0;
    double cross_step = 3.0;
    double trace_width = 3.0;
    ALLEGRO_COLOR input_highlight_colour = rgba8(255, 0, 0, 180);
    ALLEGRO_COLOR output_highlight_colour = rgba8(0, 0, 255, 180);
    ALLEGRO_COLOR bidirectional_highlight_colour = rgba8(255, 0, 255, 180);
    ALLEGRO_COLOR region_highlight_colour = rgba8(0, 0, 0, 180);
    ALLEGRO_COLOR proof_highlight_colour = rgba8(75, 0, 130, 180);
    ALLEGRO_COLOR cross_outline_colour = rgba8(0, 0, 0);
    ALLEGRO_COLOR cross_centre_colour = rgba8(222, 138, 1);
    ALLEGRO_COLOR trace_colour = rgba8(0, 0, 0, 180);
    ALLEGRO_COLOR group_edge_colour = rgba8(7, 29, 64, 15);
    // The group edges in the SVG export.
    ALLEGRO_COLOR group_edge_colour_svg = rgba8(142, 186, 254, 80);
};

// The network picture's own sizes and colours that the highlights repeat; the drawing settings fill it.
struct Node_palette {
    double node_radius = 4.0;
    double endpoint_radius = 5.5;
    double outline_point_radius = 5.0;
    double selected_outline_width = 7.0;
    ALLEGRO_COLOR active_reaction_colour = rgba8(0, 255, 0);
    ALLEGRO_COLOR blocked_reaction_colour = rgba8(255, 0, 0);
    ALLEGRO_COLOR active_species_colour = rgba8(0, 128, 0);
    ALLEGRO_COLOR blocked_species_colour = rgba8(128, 0, 0);
    ALLEGRO_COLOR disjoint_colour = rgba8(0, 0, 0);
    ALLEGRO_COLOR endpoint_colour = rgba8(0, 221, 255);
    ALLEGRO_COLOR compartment_colour = rgba8(255, 140, 0);
    ALLEGRO_COLOR constraining_reaction_colour = rgba8(31, 117, 254);
    ALLEGRO_COLOR constraining_species_colour = rgba8(15, 58, 127);
};

// Name, " [", id, "]".
std::string reaction_label(const FBA_model& model, const std::string& id);
// Name, " [", id, "] (", compartment name or "Unassigned compartment", ")".
std::string species_label(const FBA_model& model, const std::string& id);
// The label of element `e` of the network; empty outside it.
std::string element_label(const FBA_model& model, const Network_index& network, int e);

// Pane lines of the ego-centric view.
std::vector<std::string> ego_centric_lines(const FBA_model& model, const Network_index& network, int e,
                                           const Highlight_style& style);
// Pane lines of the node ancestry view: the visible nodes layer by layer.
std::vector<std::string> ancestry_lines(const FBA_model& model, const Network_index& network,
                                        const Pathway_tree& tree, int e, int direction);
// Pane lines of the blocked-module view.
std::vector<std::string> module_lines(const FBA_model& model, const Network_index& network,
                                      const std::set<int>& module, int e, const Node_palette& palette);

// Where the canvas shows the network, for the highlights of one call.
struct Screen_frame {
    View_transform transform;
    Canvas_rect canvas;
    double margin = 4.0; // node radius: a point is inside the canvas grown by it

    Point at(const Network_index& network, int e) const;
    bool inside(const Point& p) const;
};

// Moves `outer` onto the border of the grown canvas along the segment from `in`.
Point onto_border(const Screen_frame& frame, const Point& in, const Point& outer);

// The highlights go to any sink with Shape_batch's operations (Shape_batch, Svg_document), so the
// canvas and the SVG export share one description of them.

// The part of the segment a-b that lies in the grown canvas; nothing when neither end is inside.
template <class Sink>
void clipped_segment(Sink& sink, const Screen_frame& frame, Point a, Point b, ALLEGRO_COLOR colour,
                     double width) {
    const bool a_in = frame.inside(a);
    const bool b_in = frame.inside(b);
    if (!a_in && !b_in) {
        return;
    }
    if (a_in && !b_in) {
        b = onto_border(frame, a, b);
    } else if (b_in && !a_in) {
        a = onto_border(frame, b, a);
    }
    sink.line(a.first, a.second, b.first, b.second, colour, width);
}

// Highlights of one element.
void node_highlight(Shape_batch& batch, const Screen_frame& frame, const Network_index& network,
                    const Shown_status& shown, const Node_palette& palette, int e);

// Lines to every neighbour, with no inside test.
template <class Sink>
void ego_centric_highlight(Sink& sink, const Screen_frame& frame, const Network_index& network,
                           const Highlight_style& style, int e) {
    const Point s = frame.at(network, e);
    const double w = style.highlight_width;
    const auto lines_to = [&](const std::vector<int>& others, ALLEGRO_COLOR colour) {
        for (int o : others) {
            const Point p = frame.at(network, o);
            sink.line(s.first, s.second, p.first, p.second, colour, w);
        }
    };
    if (e < network.reaction_count) {
        lines_to(network.reaction_inputs[e], style.input_highlight_colour);
        lines_to(network.reaction_outputs[e], style.output_highlight_colour);
        return;
    }
    const int j = e - network.reaction_count;
    lines_to(network.producers[j], style.input_highlight_colour);
    lines_to(network.consumers[j], style.output_highlight_colour);
    lines_to(network.reversible_touching[j], style.bidirectional_highlight_colour);
}

// The visible links of the tree, then a marker on each visible endpoint species.
template <class Sink>
void tree_highlight(Sink& sink, const Screen_frame& frame, const Network_index& network,
                    const Pathway_tree& tree, bool region, const Highlight_style& style,
                    const Node_palette& palette) {
    const ALLEGRO_COLOR colour = region ? style.region_highlight_colour : style.proof_highlight_colour;
    for (const auto& layer : tree) {
        for (const Tree_node& node : layer) {
            if (node.hidden) {
                continue;
            }
            const Point a = frame.at(network, node.element);
            for (const auto& link : node.links) {
                const Tree_node& child = tree[link.first][link.second];
                if (!child.hidden) {
                    clipped_segment(sink, frame, a, frame.at(network, child.element), colour,
                                    style.highlight_width);
                }
            }
        }
    }
    for (const auto& layer : tree) {
        for (const Tree_node& node : layer) {
            const int j = node.element - network.reaction_count;
            if (node.hidden || node.is_reaction || j < 0 ||
                static_cast<std::size_t>(j) >= network.endpoint_species.size() ||
                !network.endpoint_species[j]) {
                continue;
            }
            const Point p = frame.at(network, node.element);
            if (frame.inside(p)) {
                sink.disc(p.first, p.second, style.marker_radius, palette.endpoint_colour);
            }
        }
    }
}

// From each reaction member to its neighbours that are members too.
template <class Sink>
void module_highlight(Sink& sink, const Screen_frame& frame, const Network_index& network,
                      const std::set<int>& module, const Highlight_style& style) {
    for (int m : module) {
        if (m >= network.reaction_count) {
            break;
        }
        const Point a = frame.at(network, m);
        for (int p : network.neighbours[m]) {
            if (module.count(p) != 0) {
                clipped_segment(sink, frame, a, frame.at(network, p), style.region_highlight_colour,
                                style.highlight_width);
            }
        }
    }
}

// The k-th outline (element -2-k) drawn thick.
void outline_highlight(Shape_batch& batch, const Screen_frame& frame,
                       const std::map<std::string, std::vector<Point>>& outlines, int element,
                       const Node_palette& palette);
