/*
 * Tests convex_hull against hand-made examples and, on random integer grids, against a
 * monotone-chain reference, then checks is_extracellular and the per-compartment outlines that a
 * rebuilt network fixture computes from species positions. The outlines test fills a model with
 * species in ordinary, extracellular, hidden-only, empty and unknown compartments and compares the
 * resulting map after each rebuild.
 */
#include "network_fixture.h"
#include "view/compartment_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

using Points = std::vector<Point>;

// Andrew's monotone chain: the strict hull vertices, for comparison as a set.
std::set<Point> reference_hull(Points points) {
    // The chain scans points sorted by x then y; duplicates are removed so each vertex is pushed
    // once.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return std::set<Point>(points.begin(), points.end());
    }
    // Positive when o, a, b turn counter-clockwise, zero when they are collinear.
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    Points hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Popping on zero as well as on right turns discards collinear points, leaving only strict
        // vertices.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The upper chain runs back from the last point, and t stops it from popping into the finished
    // lower chain.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The last point pushed is the starting point again, so it is left out.
    return std::set<Point>(hull.begin(), hull.begin() + k - 1);
}

void add_species_at(FBA_model& m, const std::string& id, const std::string& compartment, double x, double y) {
    Species s;
    s.compartment = compartment;
    s.position = {x, y};
    m.species[id] = s;
}

} // namespace

TEST(ConvexHull, ExamplesKeepTheirOrder) {
    struct Case {
        Points in;
        Points out;
    };
    // Output starts with the vertex before the pivot (lowest y, then lowest x) and runs
    // counter-clockwise: the square gives (0,2), (0,0), (2,0), (2,2). Collinear input reduces to
    // its two ends, and a single repeated point to two copies.
    const Case cases[] = {
        {{}, {}},
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0.5}}, {{0, 2}, {0, 0}, {2, 0}, {2, 2}}},
        {{{0, 0}, {1, 1}, {2, 2}}, {{2, 2}, {0, 0}}},
        {{{3, 4}, {1, 1}}, {{3, 4}, {1, 1}}},
        {{{5, 6}}, {{5, 6}}},
        {{{0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}}},
        // A duplicate of the pivot and collinear points on an edge are dropped.
        {{{1, 0}, {0, 0}, {2, 0}, {0, 0}, {1, 1}, {4, 0}}, {{1, 1}, {0, 0}, {4, 0}}},
        // Points that are not finite are left out.
        {{{0, 0}, {NAN, 1}, {1, INFINITY}, {2, 0}, {1, 3}}, {{1, 3}, {0, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convex_hull(c.in), c.out);
    }
}

TEST(ConvexHull, RandomSetsMatchAReferenceHull) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(-6, 6); // a small grid: many ties and duplicates
    std::uniform_int_distribution<int> size(3, 40);
    for (int trial = 0; trial < 500; ++trial) {
        Points points(size(rng));
        for (Point& p : points) {
            p = {coordinate(rng), coordinate(rng)};
        }
        const std::set<Point> expected = reference_hull(points);
        if (expected.size() < 3) {
            continue; // all on one line: covered by the examples
        }
        const Points hull = convex_hull(points);
        SCOPED_TRACE(trial);
        EXPECT_EQ(std::set<Point>(hull.begin(), hull.end()), expected);
        ASSERT_EQ(hull.size(), expected.size());
        // Counter-clockwise, the pivot (lowest y, then x) second.
        EXPECT_EQ(hull[1], *std::min_element(hull.begin(), hull.end(), [](const Point& a, const Point& b) {
                      return a.second < b.second || (a.second == b.second && a.first < b.first);
                  }));
        // Every consecutive triple must turn strictly left, so the hull is counter-clockwise with
        // no collinear vertices.
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const Point& a = hull[i];
            const Point& b = hull[(i + 1) % hull.size()];
            const Point& c = hull[(i + 2) % hull.size()];
            EXPECT_GT(
                (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first), 0);
        }
    }
}

TEST(ConvexHull, ExtracellularRules) {
    // In these cases an id of e or E, an id containing extracellular, or the name Extracellular
    // space counts, while E1 and an all-capitals name do not.
    EXPECT_TRUE(is_extracellular("e", "whatever"));
    EXPECT_TRUE(is_extracellular("E", ""));
    EXPECT_TRUE(is_extracellular("c_extracellular", ""));
    EXPECT_TRUE(is_extracellular("x", "Extracellular space"));
    EXPECT_FALSE(is_extracellular("E1", "Periplasm"));
    EXPECT_FALSE(is_extracellular("ex", "EXTRACELLULAR"));
}

TEST(CompartmentOutlines, BuildFromLiveSpecies) {
    Network_fixture v;
    FBA_model& m = v.model;
    m.compartments["c"].name = "cytosol";
    m.compartments["e"].name = "outside";
    m.compartments["E1"].name = "Periplasm";
    m.compartments["x"].name = "Extracellular";
    m.compartments["h"].name = "only hidden";
    m.compartments["n"].name = "empty";
    add_species_at(m, "A", "c", 0, 0);
    add_species_at(m, "B", "c", 4, 0);
    add_species_at(m, "C", "c", 0, 3);
    add_species_at(m, "D", "E1", 1, 1);
    add_species_at(m, "F", "e", 5, 5);
    add_species_at(m, "G", "x", 5, 5);
    add_species_at(m, "H", "h", 5, 5);
    m.species["H"].hidden = true;
    add_species_at(m, "I", "", 5, 5);
    add_species_at(m, "J", "nowhere", 5, 5);
    // rebuild recomputes the outlines from the model as it now stands.
    v.rebuild();
    // c gets the hull of its three corners and E1 its single point; e and x are extracellular, h
    // has only a hidden species, n has none, and species with an empty or unknown compartment are
    // left out.
    EXPECT_EQ(v.network.outlines,
              (std::map<std::string, Points>{{"E1", {{1, 1}}}, {"c", {{0, 3}, {0, 0}, {4, 0}}}}));

    // Every position still (0, 0), as before the first layout: two copies of the point.
    for (auto& entry : m.species) {
        entry.second.position = {0, 0};
    }
    v.rebuild();
    EXPECT_EQ(v.network.outlines.at("c"), (Points{{0, 0}, {0, 0}}));

    // No elements, no outlines, even with compartments.
    m.species.clear();
    v.rebuild();
    EXPECT_TRUE(v.network.outlines.empty());
}
