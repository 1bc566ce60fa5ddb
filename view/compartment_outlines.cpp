/*
 * Outlines each compartment by the convex hull of its visible species' positions and stores it in
 * network.outlines under the compartment id. build_compartment_outlines first makes an empty point
 * list for each model compartment. It then files each visible species' position under its
 * compartment, and finally replaces each list by its hull, dropping empty and extracellular ones.
 * convex_hull is a Graham scan over a 1-based array whose slot 0 is a sentinel.
 */
#include "view/compartment_outlines.h"

#include "model/fba_model.h"
#include "view/network_index.h"

#include <algorithm>
#include <cmath>

namespace {

double cross(const Point& origin, const Point& a, const Point& b) {
    // Positive when origin, a, b turn left (counter-clockwise with y upwards), zero when the three
    // are collinear.
    return (a.first - origin.first) * (b.second - origin.second) -
           (a.second - origin.second) * (b.first - origin.first);
}

double distance_squared(const Point& a, const Point& b) {
    const double dx = a.first - b.first;
    const double dy = a.second - b.second;
    return dx * dx + dy * dy;
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

} // namespace

std::vector<Point> convex_hull(const std::vector<Point>& points) {
    // P[0] is the sentinel; P[1..n] the points.
    std::vector<Point> p(1);
    for (const Point& point : points) {
        if (std::isfinite(point.first) && std::isfinite(point.second)) {
            p.push_back(point);
        }
    }
    const int n = static_cast<int>(p.size()) - 1;
    if (n == 0) {
        return {};
    }
    int pivot = 1;
    for (int i = 2; i <= n; ++i) {
        if (p[i].second < p[pivot].second ||
            (p[i].second == p[pivot].second && p[i].first < p[pivot].first)) {
            pivot = i;
        }
    }
    std::swap(p[1], p[pivot]);
    const Point origin = p[1];
    // Equal angles, a point equal to the pivot included, go nearest first: without that
    // tie-break the order is no strict weak ordering and the sort may lose hull points.
    std::sort(p.begin() + 2, p.end(), [&origin](const Point& u, const Point& v) {
        const double turn = cross(origin, u, v);
        if (turn != 0.0) {
            return turn > 0.0;
        }
        return distance_squared(origin, u) < distance_squared(origin, v);
    });
    // The sentinel is the last point in angle order, so the first turn test at m = 1 is made
    // against it and the result starts with it.
    p[0] = p[n];
    int m = 1;
    for (int i = 2; i <= n; ++i) {
        // A turn that is not a number counts as a left turn.
        while (cross(p[m - 1], p[m], p[i]) <= 0.0) {
            if (m > 1) {
                --m;
            } else if (i == n) {
                break;
            } else {
                ++i;
            }
        }
        ++m;
        std::swap(p[m], p[i]);
    }
    return std::vector<Point>(p.begin(), p.begin() + m);
}

bool is_extracellular(const std::string& id, const std::string& name) {
    return id == "e" || id == "E" || contains(id, "extracell") || contains(id, "Extracell") ||
           contains(name, "extracell") || contains(name, "Extracell");
}

void build_compartment_outlines(const FBA_model& model, Network_index& network) {
    auto& outlines = network.outlines;
    outlines.clear();
    if (network.component_count == 0) {
        return;
    }
    for (const auto& entry : model.compartments) {
        outlines.emplace_hint(outlines.end(), entry.first, std::vector<Point>());
    }
    for (const auto& entry : model.species) {
        const Species& species = entry.second;
        if (species.hidden || species.compartment.empty()) {
            continue;
        }
        auto outline = outlines.find(species.compartment);
        // Species whose compartment the model does not list are left out.
        if (outline != outlines.end()) {
            outline->second.emplace_back(species.position[0], species.position[1]);
        }
    }
    for (auto it = outlines.begin(); it != outlines.end();) {
        it->second = convex_hull(it->second);
        // Cannot throw: every key in outlines came from model.compartments.
        const Compartment& compartment = model.compartments.at(it->first);
        if (it->second.empty() || is_extracellular(it->first, compartment.name)) {
            it = outlines.erase(it);
        } else {
            ++it;
        }
    }
}
