/*
 * Builds the information-pane text and the canvas highlights for a selected element. Elements are
 * numbered reactions first, 0 to reaction_count - 1, then species, and a species' index into the
 * per-species tables is e - reaction_count. Pane lines use a leading '$' for markup: a title line,
 * then for each group a coloured header, a separator line and one label per member. Highlights map
 * layout positions through Screen_frame, whose canvas grown by the margin decides what is inside,
 * and onto_border clips a segment to that area.
 */
#include "view/element_info.h"

#include "gui/colour_key.h"
#include "gui/shape_batch.h"
#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/shown_status.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::string reaction_label(const FBA_model& model, const std::string& id) {
    auto found = model.reactions.find(id);
    const std::string name = found != model.reactions.end() ? found->second.name : std::string();
    return name + " [" + id + "]";
}

std::string species_label(const FBA_model& model, const std::string& id) {
    std::string name;
    // An unlisted species gives " [id] (Unassigned compartment)", but a species whose compartment
    // id the model lacks gives an empty name in the brackets: "name [id] ()".
    std::string compartment = "Unassigned compartment";
    auto found = model.species.find(id);
    if (found != model.species.end()) {
        name = found->second.name;
        if (!found->second.compartment.empty()) {
            auto c = model.compartments.find(found->second.compartment);
            compartment = c != model.compartments.end() ? c->second.name : std::string();
        }
    }
    return name + " [" + id + "] (" + compartment + ")";
}

std::string element_label(const FBA_model& model, const Network_index& network, int e) {
    if (e < 0 || static_cast<std::size_t>(e) >= network.node_ids.size()) {
        return std::string();
    }
    return e < network.reaction_count ? reaction_label(model, network.node_ids[e])
                                      : species_label(model, network.node_ids[e]);
}

namespace {

const std::string separator = "\t";

void add_group(std::vector<std::string>& lines, ALLEGRO_COLOR colour, const std::string& header,
               const std::vector<std::string>& labels) {
    // A group with no members adds nothing, so no header stands alone.
    if (labels.empty()) {
        return;
    }
    lines.push_back("$" + colour_markup(colour) + header);
    lines.push_back(separator);
    lines.insert(lines.end(), labels.begin(), labels.end());
}

std::vector<std::string> reaction_labels(const FBA_model& model, const Network_index& network,
                                         const std::vector<int>& elements) {
    std::vector<std::string> labels;
    for (int e : elements) {
        labels.push_back(element_label(model, network, e));
    }
    return labels;
}

} // namespace

std::vector<std::string> ego_centric_lines(const FBA_model& model, const Network_index& network, int e,
                                           const Highlight_style& style) {
    std::vector<std::string> lines{"$t" + element_label(model, network, e)};
    // The title line comes first even for an out-of-range e, whose label is empty.
    if (e < 0 || e >= network.node_count) {
        return lines;
    }
    if (e < network.reaction_count) {
        auto found = model.reactions.find(network.node_ids[e]);
        if (found == model.reactions.end()) {
            return lines;
        }
        const Reaction& reaction = found->second;
        // Both headers share the suffix, e.g. "Reactants (reversible):".
        const std::string rev = reaction.reversible ? " (reversible):" : ":";
        std::vector<std::string> reactants;
        for (const auto& entry : reaction.reactants) {
            reactants.push_back(species_label(model, entry.first));
        }
        std::vector<std::string> products;
        for (const auto& entry : reaction.products) {
            products.push_back(species_label(model, entry.first));
        }
        add_group(lines, style.input_highlight_colour, "Reactants" + rev, reactants);
        add_group(lines, style.output_highlight_colour, "Products" + rev, products);
        return lines;
    }
    // j indexes the per-species neighbour lists; the three groups use the input, output and
    // bidirectional colours.
    const int j = e - network.reaction_count;
    add_group(lines, style.input_highlight_colour,
              "Producing reactions:", reaction_labels(model, network, network.producers[j]));
    add_group(lines, style.output_highlight_colour,
              "Consuming reactions:", reaction_labels(model, network, network.consumers[j]));
    add_group(lines, style.bidirectional_highlight_colour,
              "Bidirectional reactions:", reaction_labels(model, network, network.reversible_touching[j]));
    return lines;
}

std::vector<std::string> ancestry_lines(const FBA_model& model, const Network_index& network,
                                        const Pathway_tree& tree, int e, int direction) {
    std::vector<std::string> lines{"$t" + element_label(model, network, e)};
    // Layer 0 is never listed, and a layer whose nodes are all hidden gets no heading.
    for (std::size_t n = 1; n < tree.size(); ++n) {
        std::vector<std::string> labels;
        for (const Tree_node& node : tree[n]) {
            if (!node.hidden) {
                labels.push_back(element_label(model, network, node.element));
            }
        }
        if (labels.empty()) {
            continue;
        }
        lines.push_back("$r" + layer_heading(static_cast<int>(n), direction) + ":");
        lines.push_back(separator);
        lines.insert(lines.end(), labels.begin(), labels.end());
    }
    return lines;
}

std::vector<std::string> module_lines(const FBA_model& model, const Network_index& network,
                                      const std::set<int>& module, int e, const Node_palette& palette) {
    std::vector<std::string> lines{"$tBlocked Module around " + element_label(model, network, e)};
    bool species_started = false;
    // The set is ordered, so reaction members (below reaction_count) come first. The Reactions
    // header is added only when the smallest member is a reaction, and the Species header once,
    // before the first species.
    if (!module.empty() && *module.begin() < network.reaction_count) {
        lines.push_back("$" + colour_markup(palette.blocked_reaction_colour) + "Reactions:");
        lines.push_back(separator);
    }
    for (int m : module) {
        if (m >= network.reaction_count && !species_started) {
            species_started = true;
            lines.push_back("$" + colour_markup(palette.blocked_species_colour) + "Species:");
            lines.push_back(separator);
        }
        lines.push_back(element_label(model, network, m));
    }
    return lines;
}

Point Screen_frame::at(const Network_index& network, int e) const {
    if (e < 0 || static_cast<std::size_t>(e) >= network.positions[0].size()) {
        // An index outside the positions gives a point far outside any frame, so inside() rejects
        // it.
        return Point{-1.0e9, -1.0e9};
    }
    return transform.to_canvas(Point{network.positions[0][e], network.positions[1][e]});
}

bool Screen_frame::inside(const Point& p) const {
    // Strict comparisons: a point exactly on the grown border counts as outside.
    return canvas.x1 - margin < p.first && p.first < canvas.x2 + margin && canvas.y1 - margin < p.second &&
           p.second < canvas.y2 + margin;
}

Point onto_border(const Screen_frame& f, const Point& in, const Point& outer) {
    const double r = f.margin;
    const double dx = in.first - outer.first;
    const double dy = in.second - outer.second;
    // Each ratio is the offset from outer to in divided by the distance from in to one grown edge.
    // The largest ratio marks the edge the segment crosses nearest to in, and keep is the fraction
    // of the way from outer to in where it crosses. Example: x range 0..100, margin 4, in (50,
    // 50), outer (150, 50): the x2 ratio -100 / -54 ≈ 1.85 is the largest, keep ≈ 0.46, giving x =
    // 104 on the border.
    const double ratios[4] = {dx / (in.first - (f.canvas.x1 - r)), dx / (in.first - (f.canvas.x2 + r)),
                              dy / (in.second - (f.canvas.y1 - r)), dy / (in.second - (f.canvas.y2 + r))};
    double largest = ratios[0];
    for (double v : ratios) {
        if (v > largest) {
            largest = v;
        }
    }
    // No positive finite ratio, as when in equals outer, leaves in unchanged.
    if (!(largest > 0.0) || !std::isfinite(largest)) {
        return in;
    }
    const double keep = 1.0 - 1.0 / largest;
    return Point{outer.first + dx * keep, outer.second + dy * keep};
}

void node_highlight(Shape_batch& batch, const Screen_frame& frame, const Network_index& network,
                    const Shown_status& shown, const Node_palette& palette, int e) {
    // An index outside a bit vector reads as not blocked, so the node gets the active colour.
    const auto bit = [](const std::vector<bool>& bits, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < bits.size() && bits[i];
    };
    ALLEGRO_COLOR colour;
    if (e < network.reaction_count) {
        colour = bit(shown.shown_blocked_reactions, e) ? palette.blocked_reaction_colour
                                                       : palette.active_reaction_colour;
    } else {
        colour = bit(shown.shown_blocked_species, e - network.reaction_count) ? palette.blocked_species_colour
                                                                              : palette.active_species_colour;
    }
    const Point p = frame.at(network, e);
    // The disc is 1.61 node radii, 6.44 px at the default radius 4.
    batch.disc(p.first, p.second, palette.node_radius * 1.61, colour);
}

void outline_highlight(Shape_batch& batch, const Screen_frame& frame,
                       const std::map<std::string, std::vector<Point>>& outlines, int element,
                       const Node_palette& palette) {
    // Outlines are encoded as element -2 - k for the k-th map entry in key order. Element -4 gives
    // k = 2, and the countdown reaches 0 at the third entry. An element of -1 or more starts k
    // below 0, so nothing is drawn.
    int k = -2 - element;
    for (const auto& entry : outlines) {
        if (k-- != 0) {
            continue;
        }
        std::vector<Point> points;
        for (const Point& p : entry.second) {
            points.push_back(frame.transform.to_canvas(p));
        }
        const float w = palette.selected_outline_width;
        const ALLEGRO_COLOR c = palette.compartment_colour;
        // Three or more hull points make a closed polygon, with the last line joining back to the
        // first; a hull of one or two points is drawn as rings at its points.
        if (points.size() >= 3) {
            for (std::size_t i = 1; i < points.size(); ++i) {
                batch.line(points[i].first, points[i].second, points[i - 1].first, points[i - 1].second, c,
                           w);
            }
            batch.line(points.back().first, points.back().second, points[0].first, points[0].second, c, w);
        } else {
            for (const Point& p : points) {
                batch.ring(p.first, p.second, palette.outline_point_radius, c, w);
            }
        }
        return;
    }
}
