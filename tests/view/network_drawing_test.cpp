/*
 * Tests the network drawing. It covers edge_shapes, which cuts an edge to the canvas and places
 * arrowheads, and the edges, nodes and markers recorded into a Recording_sink. It also checks the
 * SVG export against a golden file and, where the tool is installed, renders it with rsvg-convert.
 * The helpers build a fixed 400 x 300 frame, check that recorded values are finite, read a file
 * whole and draw a fixture into an SVG string.
 */
#include "drawing_fixture.h"
#include "view/svg_document.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A 400 x 300 canvas at (100, 50) showing layout x -200..200 at one pixel per unit.
Drawing_frame test_frame() {
    View_state view;
    view.view_width = 400.0;
    return drawing_frame(view, Canvas_rect{100.0, 50.0, 500.0, 350.0});
}

// Used where a zero-length pointer direction could yield NaN or infinity.
bool all_finite(const Recording_sink& sink) {
    for (const Recorded_shape& s : sink.shapes) {
        for (double v : s.values) {
            if (!std::isfinite(v)) {
                return false;
            }
        }
    }
    return true;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file leaves the text empty, which the golden test rejects before comparing.
    text << in.rdbuf();
    return text.str();
}

std::string svg_of(const Drawing_fixture& f) {
    Svg_document svg(400.0, 300.0);
    draw_network_svg(svg, f.network, f.shown, f.selection, f.settings, f.view);
    return svg.text();
}

} // namespace

TEST(EdgeShapes, ArrowheadsAndCutsByCase) {
    const Drawing_frame frame = test_frame();
    const Drawing_settings settings;
    struct Case {
        Point from, to;
        bool reversible;
        int arrowheads;
        bool line;
    };
    // Heads are 11 long, so a line of exactly 11 has no room for one. A reversible 20-pixel edge
    // is too short for two heads, while 23 is enough. Ends off the canvas get no head, and an edge
    // with neither end on the canvas is not drawn.
    const Case cases[] = {
        {{200, 200}, {240, 200}, false, 1, true},  // long enough for a head at the target
        {{200, 200}, {211, 200}, false, 0, true},  // exactly the arrow length: the line alone
        {{200, 200}, {220, 200}, true, 0, true},   // reversible at 20 pixels: no heads
        {{200, 200}, {223, 200}, true, 2, true},   // at 23: both
        {{200, 200}, {200, 200}, false, 0, false}, // coinciding ends draw nothing
        {{200, 200}, {200, 200}, true, 0, false},
        {{0, 0}, {600, 400}, false, 0, false},  // neither end visible, though it crosses
        {{0, 200}, {300, 200}, false, 1, true}, // source off the left side
        {{300, 200}, {0, 200}, true, 1, true},  // reversible, target off: head at the source
        {{300, 200}, {0, 200}, false, 0, true},
    };
    for (const Case& c : cases) {
        const Edge_shapes e = edge_shapes(frame, settings, c.from, c.to, c.reversible);
        EXPECT_EQ(e.arrowhead_count, c.arrowheads) << c.from.first << "->" << c.to.first;
        EXPECT_EQ(e.has_line, c.line) << c.from.first << "->" << c.to.first;
    }
}

TEST(EdgeShapes, CutEndsLieOnTheExtendedSides) {
    const Drawing_frame frame = test_frame(); // extended: 96..504 x 46..354
    const Drawing_settings settings;
    const Point inside{300, 200};
    struct Case {
        Point outside;
        double x, y; // expected cut point; NAN where free
    };
    // From (-100, 0) the line rises 1 in 2 and reaches x 96 at y 98, which lies within 46..354, so
    // the left side is met first; only x is checked there.
    const Case cases[] = {
        {{0, 200}, 96, 200},    {{700, 200}, 504, 200}, {{300, 0}, 300, 46},
        {{300, 500}, 300, 354}, {{-100, 0}, 96, NAN}, // a corner-ward line meets the left side first
    };
    for (const Case& c : cases) {
        const Edge_shapes e = edge_shapes(frame, settings, c.outside, inside, false);
        EXPECT_NEAR(e.line_start.first, c.x, 1e-9);
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(e.line_start.second, c.y, 1e-9);
        }
        // The same side when the source is the visible end.
        const Edge_shapes back = edge_shapes(frame, settings, inside, c.outside, false);
        EXPECT_NEAR(back.line_end.first, c.x, 1e-9);
    }
}

TEST(EdgeShapes, ArrowheadCornersFollowTheDirection) {
    const Drawing_settings settings;
    const Edge_shapes e = edge_shapes(test_frame(), settings, {200, 200}, {240, 200}, true);
    ASSERT_EQ(e.arrowhead_count, 2);
    // Target: the tip, then base + a n, base - a n with n = (0, 1).
    EXPECT_EQ(e.arrowheads[0][0], Point(240, 200));
    EXPECT_EQ(e.arrowheads[0][1], Point(229, 203));
    EXPECT_EQ(e.arrowheads[0][2], Point(229, 197));
    EXPECT_EQ(e.arrowheads[1][0], Point(200, 200));
    EXPECT_EQ(e.arrowheads[1][1], Point(211, 197));
    EXPECT_EQ(e.arrowheads[1][2], Point(211, 203));
    EXPECT_EQ(e.line_start, Point(211, 200));
    EXPECT_EQ(e.line_end, Point(229, 200));
}

TEST(EdgeDrawing, LowResolutionHalvesTowardsTheCanvasCorner) {
    Network_index n;
    n.reaction_count = 1;
    n.species_count = 1;
    n.node_count = 2;
    n.positions = {std::vector<double>{-100.0, 0.0}, std::vector<double>{0.0, 0.0}};
    n.reversible = {false};
    const Drawing_frame frame = test_frame();
    const Drawing_settings settings;
    Recording_sink full, half;
    // The 1 and 0 after the colour select full and low resolution; every other argument is the
    // same.
    draw_edge(full, frame, settings, 0.5, n, settings.edge_colour, 1, 0, 1);
    draw_edge(half, frame, settings, 0.5, n, settings.edge_colour, 0, 0, 1);
    ASSERT_EQ(full.shapes.size(), 2u);
    ASSERT_EQ(half.shapes.size(), 2u);
    for (std::size_t s = 0; s < full.shapes.size(); ++s) {
        const std::vector<double>& a = full.shapes[s].values;
        const std::vector<double>& b = half.shapes[s].values;
        const bool line = full.shapes[s].kind == "line";
        // A line's last value is its width, so the coordinate pairs stop before it.
        for (std::size_t i = 0; i + (line ? 1 : 0) < a.size(); i += 2) {
            // Low resolution halves each coordinate about the canvas corner (100, 50), so pixel
            // 200 becomes 150.
            EXPECT_DOUBLE_EQ(b[i], 100.0 + (a[i] - 100.0) * 0.5);
            EXPECT_DOUBLE_EQ(b[i + 1], 50.0 + (a[i + 1] - 50.0) * 0.5);
        }
        if (line) {
            // The line width halves as well, from 2 to 1.
            EXPECT_DOUBLE_EQ(a.back(), 2.0);
            EXPECT_DOUBLE_EQ(b.back(), 1.0);
        }
    }
}

TEST(NodeDrawing, ColoursByStatus) {
    Drawing_fixture f;
    const Drawing_settings& s = f.settings;
    auto same = [](ALLEGRO_COLOR a, ALLEGRO_COLOR b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    EXPECT_TRUE(same(node_colour(f.network, f.shown, s, 1), s.active_reaction_colour));
    EXPECT_TRUE(same(node_colour(f.network, f.shown, s, 3), s.blocked_reaction_colour));
    EXPECT_TRUE(same(node_colour(f.network, f.shown, s, 5), s.active_species_colour));
    EXPECT_TRUE(same(node_colour(f.network, f.shown, s, 7), s.blocked_species_colour));
    // Disjoint wins over blocked.
    EXPECT_TRUE(same(node_colour(f.network, f.shown, s, 10), s.disjoint_colour));
}

TEST(NodeDrawing, MarkersOutlinesAndSearchPointer) {
    Drawing_fixture f;
    const Drawing_frame frame = drawing_frame(f.view, Canvas_rect{0, 0, 400, 300});
    Recording_sink sink;
    draw_nodes_and_markers(sink, frame, f.network, f.shown, f.selection, f.settings, f.view);
    // Ten visible discs (EX_A is off the canvas), the endpoint ring of E, the outlines of "c"
    // (a triangle: B lies between A and C) and "m" (two rings), the objective marker and the
    // search marker.
    EXPECT_EQ(sink.count("disc"), 10 + 3);
    EXPECT_EQ(sink.count("ring"), 1 + 2 + 1);
    EXPECT_EQ(sink.count("line"), 3 + 1);
    // The pointer is the second-to-last shape and starts at (0, 300), the canvas's bottom-left
    // corner.
    const Recorded_shape& pointer = sink.shapes[sink.shapes.size() - 2];
    EXPECT_EQ(pointer.kind, "line");
    EXPECT_EQ(pointer.values[0], 0.0);
    EXPECT_EQ(pointer.values[1], 300.0);
    // It stops on the ring, 7 pixels from B at (150, 100).
    EXPECT_NEAR(std::hypot(pointer.values[2] - 150.0, pointer.values[3] - 100.0), 7.0, 1e-9);

    f.settings.show_compartments = false;
    Recording_sink hidden;
    draw_nodes_and_markers(hidden, frame, f.network, f.shown, f.selection, f.settings, f.view);
    // Hiding compartments removes the triangle's three lines and the two rings of m.
    EXPECT_EQ(hidden.count("ring"), 2);
    EXPECT_EQ(hidden.count("line"), 1);
}

TEST(NodeDrawing, SearchedElementOnTheCornerGetsNoPointer) {
    Drawing_fixture f;
    // B exactly on the bottom-left corner: the pointer has no direction.
    f.network.positions[0][6] = -200.0;
    f.network.positions[1][6] = -150.0;
    const Drawing_frame frame = drawing_frame(f.view, Canvas_rect{0, 0, 400, 300});
    Recording_sink sink;
    draw_nodes_and_markers(sink, frame, f.network, f.shown, f.selection, f.settings, f.view);
    EXPECT_TRUE(all_finite(sink));
    // The search ring is still drawn last, and no line comes before it.
    EXPECT_EQ(sink.shapes.back().kind, "ring");
    EXPECT_NE(sink.shapes[sink.shapes.size() - 2].kind, "line");
}

TEST(NodeDrawing, ObjectiveOutsideTheCanvasDrawsNothing) {
    Drawing_fixture f;
    f.network.positions[0][4] = 1000.0; // R4
    f.selection.searched = -1;
    const Drawing_frame frame = drawing_frame(f.view, Canvas_rect{0, 0, 400, 300});
    Recording_sink sink;
    draw_nodes_and_markers(sink, frame, f.network, f.shown, f.selection, f.settings, f.view);
    EXPECT_EQ(sink.count("disc"), 9);
}

TEST(NodeDrawing, BeforeTheFirstLayoutEdgesShowNothing) {
    Drawing_fixture f;
    for (auto& axis : f.network.positions) {
        std::fill(axis.begin(), axis.end(), 0.0);
    }
    Recording_sink sink;
    // With every node at the origin, all edges have coinciding ends, and those draw nothing.
    draw_edges(sink, drawing_frame(f.view, Canvas_rect{0, 0, 400, 300}), f.settings, 0.5, f.network, 1);
    EXPECT_TRUE(sink.shapes.empty());
}

TEST(NetworkSvg, HandModelMatchesGolden) {
    Drawing_fixture f;
    const std::string expected = read_text(std::string(QM_TEST_DATA) + "/goldens/svg_network.svg");
    ASSERT_FALSE(expected.empty());
    // The export must match the golden file byte for byte.
    EXPECT_EQ(svg_of(f), expected);
}

TEST(NetworkSvg, LowResolutionGivesTheSameFile) {
    Drawing_fixture f;
    f.settings.high_resolution = 1;
    const std::string high = svg_of(f);
    f.settings.high_resolution = 0;
    // The SVG does not depend on high_resolution: both settings give the same text.
    EXPECT_EQ(svg_of(f), high);
}

TEST(NetworkSvg, CentreOfTheViewIsTheCentreOfTheFile) {
    Drawing_fixture f;
    f.network.positions[0][5] = 0.0; // A at the view centre
    f.network.positions[1][5] = 0.0;
    Svg_document svg(400.0, 300.0);
    draw_network_svg(svg, f.network, f.shown, f.selection, f.settings, f.view);
    EXPECT_EQ(std::string(svg.root.attribute("width").value()), "400");
    EXPECT_EQ(std::string(svg.root.attribute("height").value()), "300");
    bool found = false;
    for (pugi::xml_node node : svg.root.children("circle")) {
        found =
            found || (node.attribute("cx").as_double() == 200.0 && node.attribute("cy").as_double() == 150.0);
    }
    EXPECT_TRUE(found);
}

TEST(NetworkSvg, RendersWithRsvgConvert) {
    // The test is skipped rather than failed when rsvg-convert is not on the path.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert not installed";
    }
    Drawing_fixture f;
    Svg_document svg(400.0, 300.0);
    draw_network_svg(svg, f.network, f.shown, f.selection, f.settings, f.view);
    char dir[] = "/tmp/qm_render_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/network.svg";
    const std::string png = std::string(dir) + "/network.png";
    // Anything printed while saving is captured and dropped.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(svg.save(file));
    testing::internal::GetCapturedStdout();
    const int status = std::system(("rsvg-convert -o " + png + " " + file + " 2>/dev/null").c_str());
    const std::string picture = read_text(png);
    // The files and directory are removed right after reading, whatever the conversion returned.
    std::remove(file.c_str());
    std::remove(png.c_str());
    rmdir(dir);
    EXPECT_EQ(status, 0);
    // A PNG file starts with one byte followed by the letters PNG, so bytes 1 to 3 show that a
    // real picture was written.
    EXPECT_EQ(picture.substr(1, 3), "PNG");
}
