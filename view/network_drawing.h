#pragma once

#include "view/canvas_bitmaps.h"
#include "view/drawing_settings.h"
#include "view/network_index.h"
#include "view/selection.h"
#include "view/shown_status.h"
#include "view/view_state.h"
#include "view/view_transform.h"

#include <allegro5/allegro.h>

#include <array>
#include <cmath>

class Svg_document;

// Where one picture lands: the canvas, the canvas grown by the node radius (a point strictly
// inside it is visible) and the view transform.
struct Drawing_frame {
    Canvas_rect canvas;
    Canvas_rect extended;
    View_transform transform;

    bool visible(const Point& p) const {
        return extended.x1 < p.first && p.first < extended.x2 && extended.y1 < p.second &&
               p.second < extended.y2;
    }
};

Drawing_frame drawing_frame(const View_state& view, const Canvas_rect& canvas);

// Canvas position of an element; (0, 0) in layout units for an index the network lacks.
Point element_point(const Drawing_frame& frame, const Network_index& network, int element);

// The shapes of one edge at full size: arrowheads (tip first) and the line between what is left.
struct Edge_shapes {
    int arrowhead_count = 0;
    std::array<std::array<Point, 3>, 2> arrowheads{};
    bool has_line = false;
    Point line_start{0.0, 0.0};
    Point line_end{0.0, 0.0};
};

// An edge is reversible when its reaction end is; an edge between two species is not.
bool edge_reversible(const Network_index& network, int from, int to);

// Nothing when neither end is visible or the ends coincide (no direction to point along).
Edge_shapes edge_shapes(const Drawing_frame& frame, const Drawing_settings& settings, const Point& from,
                        const Point& to, bool reversible);

// Disc colour of an element by its status: disjoint over blocked over active for species.
ALLEGRO_COLOR node_colour(const Network_index& network, const Shown_status& shown,
                          const Drawing_settings& settings, int element);

// Shapes go to any sink with Shape_batch's operations (Shape_batch, Svg_document).
// Mode 1 draws at full size; any other mode shrinks towards the canvas's top-left corner by
// low_res_scale, for the half-size pass that is enlarged afterwards.
template <class Sink>
void draw_edge(Sink& sink, const Drawing_frame& frame, const Drawing_settings& settings, double low_res_scale,
               const Network_index& network, ALLEGRO_COLOR colour, int mode, int from, int to) {
    const Edge_shapes e = edge_shapes(frame, settings, element_point(frame, network, from),
                                      element_point(frame, network, to), edge_reversible(network, from, to));
    const double s = mode == 1 ? 1.0 : low_res_scale;
    const double x1 = frame.canvas.x1;
    const double y1 = frame.canvas.y1;
    auto map = [&](const Point& p) { return Point{x1 + (p.first - x1) * s, y1 + (p.second - y1) * s}; };
    for (int i = 0; i < e.arrowhead_count; ++i) {
        const Point a = map(e.arrowheads[i][0]);
        const Point b = map(e.arrowheads[i][1]);
        const Point c = map(e.arrowheads[i][2]);
        sink.triangle(a.first, a.second, b.first, b.second, c.first, c.second, colour);
    }
    if (e.has_line) {
        const Point a = map(e.line_start);
        const Point b = map(e.line_end);
        sink.line(a.first, a.second, b.first, b.second, colour, settings.edge_width * s);
    }
}

// Every edge in order, at the settings' resolution.
template <class Sink>
void draw_edges(Sink& sink, const Drawing_frame& frame, const Drawing_settings& settings,
                double low_res_scale, const Network_index& network, int mode) {
    for (const std::array<int, 3>& edge : network.edges) {
        draw_edge(sink, frame, settings, low_res_scale, network, settings.edge_colour, mode, edge[0],
                  edge[1]);
    }
}

// Everything over the edges, in painting order: node discs and endpoint rings, outlines (when
// shown), objective markers and the searched element's marker.
template <class Sink>
void draw_nodes_and_markers(Sink& sink, const Drawing_frame& frame, const Network_index& network,
                            const Shown_status& shown, const Selection& selection,
                            const Drawing_settings& settings, const View_state& view) {
    const double r = view.node_radius;
    const int reactions = network.reaction_count;
    for (int i = 0; i < network.node_count; ++i) {
        const Point p = element_point(frame, network, i);
        if (!frame.visible(p)) {
            continue;
        }
        sink.disc(p.first, p.second, r, node_colour(network, shown, settings, i));
        const int j = i - reactions;
        if (j >= 0 && j < static_cast<int>(network.endpoint_species.size()) && network.endpoint_species[j]) {
            sink.ring(p.first, p.second, (r + settings.endpoint_radius) / 2.0, settings.endpoint_colour,
                      settings.endpoint_radius - r);
        }
    }
    if (settings.show_compartments) {
        for (const auto& outline : network.outlines) {
            const std::vector<Point>& points = outline.second;
            const std::size_t n = points.size();
            if (n >= 3) {
                // Each point to the one before it, then the last back to the first.
                for (std::size_t i = 1; i <= n; ++i) {
                    const Point a = frame.transform.to_canvas(i < n ? points[i] : points[n - 1]);
                    const Point b = frame.transform.to_canvas(i < n ? points[i - 1] : points[0]);
                    sink.line(a.first, a.second, b.first, b.second, settings.compartment_colour,
                              view.outline_width);
                }
            } else {
                for (const Point& point : points) {
                    const Point a = frame.transform.to_canvas(point);
                    sink.ring(a.first, a.second, settings.outline_point_radius, settings.compartment_colour,
                              view.outline_width);
                }
            }
        }
    }
    for (int reaction : network.objective_reactions) {
        if (reaction < 0 || reaction >= network.node_count) {
            continue;
        }
        const Point p = element_point(frame, network, reaction);
        if (!frame.visible(p)) {
            continue;
        }
        sink.disc(p.first, p.second, settings.objective_radius, rgba8(0, 0, 0));
        sink.disc(p.first, p.second, settings.objective_radius - 1.0, settings.objective_colour);
        sink.disc(p.first, p.second, r, node_colour(network, shown, settings, reaction));
    }
    const int searched = selection.searched;
    if (searched >= 0 && searched < network.node_count) {
        const Point p = element_point(frame, network, searched);
        if (frame.visible(p)) {
            const double dx = frame.canvas.x1 - p.first;
            const double dy = frame.canvas.y2 - p.second;
            const double d = std::hypot(dx, dy);
            // On the corner itself the pointer has no direction: the ring alone marks it.
            if (d > 0.0 && std::isfinite(d)) {
                sink.line(frame.canvas.x1, frame.canvas.y2, p.first + dx / d * settings.search_radius,
                          p.second + dy / d * settings.search_radius, settings.search_colour,
                          settings.search_width);
            }
            sink.ring(p.first, p.second, settings.search_radius, settings.search_colour,
                      settings.search_width);
        }
    }
}

// What a call of draw_network did.
enum class Network_frame {
    none,       // no target or no canvas: nothing drawn
    from_cache, // the cached picture was shown
    painted,    // the picture was built again
};

// Shows the network in the canvas rectangle of `target`. Without `redraw` the cached picture is
// shown when the cache fits the canvas; otherwise the picture is built (into the cache when it
// fits, else straight into the target) and the cache keeps it. The top pixel row of the canvas
// is left to the widgets. Low resolution uses the half-size bitmap when it holds the pass, else
// draws the edges at full size. Restores the target and its clipping.
Network_frame draw_network(ALLEGRO_BITMAP* target, const Canvas_rect& canvas, Canvas_bitmaps& bitmaps,
                           bool redraw, const Network_index& network, const Shown_status& shown,
                           const Selection& selection, const Drawing_settings& settings,
                           const View_state& view);

// The same picture as SVG shapes, on the document's width x height canvas with its origin at
// (0, 0), always at full size: background, edges, nodes and markers.
void draw_network_svg(Svg_document& document, const Network_index& network, const Shown_status& shown,
                      const Selection& selection, const Drawing_settings& settings, const View_state& view);
