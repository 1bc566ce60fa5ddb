/*
 * Draws the reaction and species network into an Allegro bitmap or an SVG document from the same
 * templates. drawing_frame fixes the canvas, the canvas grown by the node radius and the view
 * transform; element_point places elements through it, edge_shapes turns each edge into arrowheads
 * and a line cut to the grown canvas, and node_colour picks disc colours. draw_network either
 * shows its cached bitmap or calls paint_network, which clips off the top pixel row, clears the
 * canvas, draws the edges (possibly in the shrunk pass that enlarge_low_resolution scales up) and
 * then the nodes and markers over them. Edges always go first, so discs cover the line ends.
 */
#include "view/network_drawing.h"

#include "gui/shape_batch.h"
#include "view/svg_document.h"

#include <cmath>

// Growing by the radius keeps a node whose centre lies just outside the canvas but whose disc
// reaches in: canvas x 0..800 with radius 5 gives -5..805, so a centre at x = -4 still counts as
// visible.
Drawing_frame drawing_frame(const View_state& view, const Canvas_rect& canvas) {
    Drawing_frame frame;
    frame.canvas = canvas;
    const double r = view.node_radius;
    frame.extended = Canvas_rect{canvas.x1 - r, canvas.y1 - r, canvas.x2 + r, canvas.y2 + r};
    frame.transform = view_transform(view, canvas);
    return frame;
}

// The index must fit both coordinate arrays; an unknown index maps the layout origin through the
// transform, which need not be the canvas origin.
Point element_point(const Drawing_frame& frame, const Network_index& network, int element) {
    Point layout{0.0, 0.0};
    if (element >= 0 && element < static_cast<int>(network.positions[0].size()) &&
        element < static_cast<int>(network.positions[1].size())) {
        layout = {network.positions[0][element], network.positions[1][element]};
    }
    return frame.transform.to_canvas(layout);
}

// Reactions take the indices below reaction_count, so the end below it is the reaction; with
// reaction_count 3 the edge (5, 1) picks 1. When both ends are species the chosen `to` fails the
// range test and the edge is not reversible.
bool edge_reversible(const Network_index& network, int from, int to) {
    const int reaction = from < network.reaction_count ? from : to;
    return reaction >= 0 && reaction < network.reaction_count &&
           reaction < static_cast<int>(network.reversible.size()) && network.reversible[reaction];
}

namespace {

// Point arithmetic for cut and edge_shapes only.
Point operator+(const Point& a, const Point& b) {
    return {a.first + b.first, a.second + b.second};
}

Point operator-(const Point& a, const Point& b) {
    return {a.first - b.first, a.second - b.second};
}

Point operator*(const Point& a, double f) {
    return {a.first * f, a.second * f};
}

// Moves the invisible end q onto the side of the extended rectangle where the segment from the
// visible end e leaves it.
Point cut(const Canvas_rect& extended, const Point& e, const Point& q) {
    // Each ratio is the gap from e to q along one axis over the gap from e to one side; sides
    // behind e give negative ratios, and the largest belongs to the side the segment leaves
    // through. Example: x range 0..100, e = (50, 50), q = (250, 50): the x2 ratio is -200 / -50 =
    // 4, the others are -4 and 0, so 4 is taken.
    const double ratios[4] = {
        (e.first - q.first) / (e.first - extended.x1),
        (e.first - q.first) / (e.first - extended.x2),
        (e.second - q.second) / (e.second - extended.y1),
        (e.second - q.second) / (e.second - extended.y2),
    };
    double largest = ratios[0];
    for (double ratio : ratios) {
        if (ratio > largest) {
            largest = ratio;
        }
    }
    // Equals e + (q - e) / largest; in the example that is (50, 50) + (200, 0) / 4 = (100, 50), on
    // the right side.
    return q + (e - q) * (1.0 - 1.0 / largest);
}

} // namespace

Edge_shapes edge_shapes(const Drawing_frame& frame, const Drawing_settings& settings, const Point& from,
                        const Point& to, bool reversible) {
    Edge_shapes e;
    const bool from_visible = frame.visible(from);
    const bool to_visible = frame.visible(to);
    if (!from_visible && !to_visible) {
        return e;
    }
    const Point d = to - from;
    const double length = std::hypot(d.first, d.second);
    // Coinciding ends give no direction for an arrowhead, and a line of no length shows nothing.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return e;
    }
    // u is the unit direction and n its normal; a head's base lies arrow_length back from its tip,
    // with its two corners arrow_half_width either side along n.
    const Point u = d * (1.0 / length);
    const Point n{-u.second, u.first};
    const double a = settings.arrow_half_width;
    const Point target_base = to - u * settings.arrow_length;
    const Point source_base = from + u * settings.arrow_length;
    auto head_at_target = [&] {
        e.arrowheads[e.arrowhead_count++] = {to, target_base + n * a, target_base - n * a};
    };
    auto head_at_source = [&] {
        e.arrowheads[e.arrowhead_count++] = {from, source_base - n * a, source_base + n * a};
    };
    e.has_line = true;
    // Only the target is visible: the line runs from the cut point to the head's base, and a
    // reversible edge gets no source head, since that end lies outside.
    if (to_visible && !from_visible) {
        head_at_target();
        e.line_start = cut(frame.extended, to, from);
        e.line_end = target_base;
    } else if (from_visible && !to_visible) {
        if (reversible) {
            head_at_source();
            e.line_start = source_base;
        } else {
            e.line_start = from;
        }
        e.line_end = cut(frame.extended, from, to);
    } else if (length > (reversible ? 2.0 : 1.0) * settings.arrow_length) {
        head_at_target();
        e.line_end = target_base;
        if (reversible) {
            head_at_source();
            e.line_start = source_base;
        } else {
            e.line_start = from;
        }
    } else {
        e.line_start = from;
        e.line_end = to;
    }
    return e;
}

// Reactions are coloured by the blocked-reaction flags, species by index j past the reactions; a
// flag vector too short for an index reads as false, so the element shows as active.
ALLEGRO_COLOR node_colour(const Network_index& network, const Shown_status& shown,
                          const Drawing_settings& settings, int element) {
    auto bit = [](const std::vector<bool>& bits, int i) {
        return i >= 0 && i < static_cast<int>(bits.size()) && bits[i];
    };
    if (element < network.reaction_count) {
        return bit(shown.shown_blocked_reactions, element) ? settings.blocked_reaction_colour
                                                           : settings.active_reaction_colour;
    }
    const int j = element - network.reaction_count;
    if (bit(network.disjoint_species, j)) {
        return settings.disjoint_colour;
    }
    return bit(shown.shown_blocked_species, j) ? settings.blocked_species_colour
                                               : settings.active_species_colour;
}

namespace {

// Clipping for the canvas less its top pixel row; Allegro takes a corner and a size.
void clip_below_top_row(const Canvas_rect& canvas) {
    // Corners are floored and the size taken between floored corners; one row is taken off the
    // height for the skipped row. Canvas y 10.5..110 gives a clip from y 11 of height 99; a
    // negative size becomes 0.
    const int x = static_cast<int>(std::floor(canvas.x1));
    const int y = static_cast<int>(std::floor(canvas.y1));
    const int w = static_cast<int>(std::floor(canvas.x2)) - x;
    const int h = static_cast<int>(std::floor(canvas.y2)) - y - 1;
    al_set_clipping_rectangle(x, y + 1, w > 0 ? w : 0, h > 0 ? h : 0);
}

// Enlarges the half-size edge pass in the canvas's top-left quarter of `target` to the whole
// canvas, through the low-resolution bitmap.
void enlarge_low_resolution(ALLEGRO_BITMAP* target, ALLEGRO_BITMAP* low, const Canvas_rect& canvas,
                            double low_res_scale, ALLEGRO_COLOR background) {
    // With low_res_scale 0.5 and an 800 x 600 canvas, the pass occupies the top-left 400 x 300,
    // which is copied out, the canvas cleared, and the copy drawn back at twice the size.
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    const float part_w = w * static_cast<float>(low_res_scale);
    const float part_h = h * static_cast<float>(low_res_scale);
    const float x1 = static_cast<float>(canvas.x1);
    const float y1 = static_cast<float>(canvas.y1);
    al_set_target_bitmap(low);
    // Clearing first leaves nothing from an earlier pass under the copy.
    al_clear_to_color(background);
    al_draw_bitmap_region(target, x1, y1, part_w, part_h, 0.0f, 0.0f, 0);
    al_set_target_bitmap(target);
    al_draw_filled_rectangle(x1, y1, static_cast<float>(canvas.x2), static_cast<float>(canvas.y2),
                             background);
    // The caller's blender is saved here and put back after the enlarged copy, so later drawing
    // blends as before.
    int op = 0, source = 0, destination = 0, alpha_op = 0, alpha_source = 0, alpha_destination = 0;
    al_get_separate_blender(&op, &source, &destination, &alpha_op, &alpha_source, &alpha_destination);
    // The colour is copied; the target keeps its own alpha.
    al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO, ALLEGRO_ADD, ALLEGRO_ZERO, ALLEGRO_ONE);
    al_draw_scaled_bitmap(low, 0.0f, 0.0f, part_w, part_h, x1, y1, w, h, 0);
    al_set_separate_blender(op, source, destination, alpha_op, alpha_source, alpha_destination);
}

// Builds the picture in the canvas rectangle of the current target.
void paint_network(ALLEGRO_BITMAP* target, const Canvas_rect& canvas, ALLEGRO_BITMAP* low,
                   const Network_index& network, const Shown_status& shown, const Selection& selection,
                   const Drawing_settings& settings, const View_state& view) {
    // The caller's clipping is saved and restored at the end, since clip_below_top_row replaces
    // it.
    al_set_target_bitmap(target);
    int clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;
    al_get_clipping_rectangle(&clip_x, &clip_y, &clip_w, &clip_h);
    clip_below_top_row(canvas);
    al_draw_filled_rectangle(static_cast<float>(canvas.x1), static_cast<float>(canvas.y1),
                             static_cast<float>(canvas.x2), static_cast<float>(canvas.y2),
                             settings.background_colour);

    const Drawing_frame frame = drawing_frame(view, canvas);
    const double s = view.low_res_scale;
    // The pass needs a bitmap that holds the shrunk canvas; without one the edges go at full size.
    const bool low_resolution =
        settings.high_resolution != 1 && s > 0.0 && s <= 1.0 &&
        bitmap_holds(low, static_cast<int>(canvas.width() * s), static_cast<int>(canvas.height() * s));
    Shape_batch batch;
    if (low_resolution) {
        Shape_batch low_batch;
        // Mode 0 shrinks the edges by s towards the canvas's top-left corner, and the batch is
        // flushed so the pixels exist before enlarge_low_resolution reads them back.
        draw_edges(low_batch, frame, settings, s, network, 0);
        low_batch.flush();
        enlarge_low_resolution(target, low, canvas, s, settings.background_colour);
    } else {
        draw_edges(batch, frame, settings, s, network, 1);
        batch.flush();
    }
    // Nodes and markers are always drawn at full size, over the enlarged edges.
    draw_nodes_and_markers(batch, frame, network, shown, selection, settings, view);
    batch.flush();
    al_set_clipping_rectangle(clip_x, clip_y, clip_w, clip_h);
}

} // namespace

Network_frame draw_network(ALLEGRO_BITMAP* target, const Canvas_rect& canvas, Canvas_bitmaps& bitmaps,
                           bool redraw, const Network_index& network, const Shown_status& shown,
                           const Selection& selection, const Drawing_settings& settings,
                           const View_state& view) {
    if (target == nullptr || !canvas.has_area()) {
        return Network_frame::none;
    }
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    const int w = static_cast<int>(canvas.width());
    const int h = static_cast<int>(canvas.height());
    // A cache of another size (a resize not yet followed) or none at all is never drawn into or from.
    const bool cache = bitmap_fits(bitmaps.network_bitmap, w, h) && bitmaps.network_bitmap != target;
    Network_frame result = Network_frame::from_cache;
    if (redraw || !cache) {
        // The cache has the canvas's size, so it is painted with the canvas placed at its own
        // origin.
        if (cache) {
            paint_network(bitmaps.network_bitmap, Canvas_rect{0.0, 0.0, canvas.width(), canvas.height()},
                          bitmaps.network_bitmap_low, network, shown, selection, settings, view);
        } else {
            // Without a fitting cache the picture goes straight into the target, and no copy
            // follows.
            paint_network(target, canvas, bitmaps.network_bitmap_low, network, shown, selection, settings,
                          view);
        }
        result = Network_frame::painted;
    }
    // Both a fresh paint and a cache hit end with this copy from cache row 1 onward, h - 1 rows,
    // placed one row below the canvas top.
    if (cache) {
        al_set_target_bitmap(target);
        // The top row belongs to the widgets above the canvas.
        al_draw_bitmap_region(bitmaps.network_bitmap, 0.0f, 1.0f, static_cast<float>(w),
                              static_cast<float>(h - 1), static_cast<float>(canvas.x1),
                              static_cast<float>(canvas.y1) + 1.0f, 0);
    }
    // The earlier target is restored only when there was one; otherwise `target` stays current.
    if (previous != nullptr) {
        al_set_target_bitmap(previous);
    }
    return result;
}

// The SVG canvas starts at (0, 0), so no row is skipped and no clipping applies; mode 1 ignores
// the low_res_scale it is passed.
void draw_network_svg(Svg_document& document, const Network_index& network, const Shown_status& shown,
                      const Selection& selection, const Drawing_settings& settings, const View_state& view) {
    const Canvas_rect canvas{0.0, 0.0, document.width, document.height};
    document.rect(0.0, 0.0, document.width, document.height, settings.background_colour);
    const Drawing_frame frame = drawing_frame(view, canvas);
    draw_edges(document, frame, settings, view.low_res_scale, network, 1);
    draw_nodes_and_markers(document, frame, network, shown, selection, settings, view);
}
