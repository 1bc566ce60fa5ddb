#include "drawing_fixture.h"
#include "gui/allegro_fixture.h"
#include "gui/shape_batch.h"

#include <gtest/gtest.h>

namespace {

// The fixture's 400 x 300 canvas placed at (100, 50) of the window.
const Canvas_rect canvas{100.0, 50.0, 500.0, 350.0};

class NetworkDrawing : public Window_test {
  protected:
    Drawing_fixture f;
    Canvas_bitmaps bitmaps;

    void TearDown() override {
        destroy_canvas_bitmaps(bitmaps);
        if (display != nullptr) {
            al_set_target_backbuffer(display);
        }
    }

    Network_frame draw(bool redraw) {
        return draw_network(al_get_backbuffer(display), canvas, bitmaps, redraw, f.network, f.shown,
                            f.selection, f.settings, f.view);
    }

    // Window pixel at an element's centre plus an offset.
    Rgb at(int element, int dx = 0, int dy = 0) {
        const Point p = element_point(drawing_frame(f.view, canvas), f.network, element);
        return back_buffer_pixel(display, static_cast<int>(p.first) + dx, static_cast<int>(p.second) + dy);
    }

    Rgb rgb(ALLEGRO_COLOR c) { return to_rgb(c); }
};

} // namespace

TEST_F(NetworkDrawing, NodeCentresShowTheirStatusColours) {
    f.settings.show_compartments = false; // outlines are painted over the nodes
    for (bool cached : {false, true}) {
        if (cached) {
            ASSERT_TRUE(remake_canvas_bitmaps(bitmaps, canvas, f.view.low_res_scale));
        }
        al_set_target_backbuffer(display);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        EXPECT_EQ(draw(true), Network_frame::painted);
        EXPECT_TRUE(rgb_near(at(1), rgb(f.settings.active_reaction_colour)));
        EXPECT_TRUE(rgb_near(at(3), rgb(f.settings.blocked_reaction_colour)));
        EXPECT_TRUE(rgb_near(at(5), rgb(f.settings.active_species_colour)));
        EXPECT_TRUE(rgb_near(at(7), rgb(f.settings.blocked_species_colour)));
        EXPECT_TRUE(rgb_near(at(10), rgb(f.settings.disjoint_colour))); // disjoint and blocked
        // E: its own colour in the middle, the endpoint ring 3.25 to 4.75 pixels out.
        EXPECT_TRUE(rgb_near(at(9), rgb(f.settings.active_species_colour)));
        for (const auto& offset :
             {std::make_pair(3, 0), std::make_pair(-4, 0), std::make_pair(0, 3), std::make_pair(0, -4)}) {
            EXPECT_TRUE(rgb_near(at(9, offset.first, offset.second), rgb(f.settings.endpoint_colour)))
                << offset.first << "," << offset.second;
        }
        // The objective reaction R4: yellow ring around its own disc.
        EXPECT_TRUE(rgb_near(at(4, 5, 0), rgb(f.settings.objective_colour)));
        // Background away from everything.
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 480, 70), Rgb{255, 255, 255}));
    }
}

TEST_F(NetworkDrawing, FrameWithoutRedrawShowsTheCache) {
    f.settings.show_compartments = false;
    ASSERT_TRUE(remake_canvas_bitmaps(bitmaps, canvas, f.view.low_res_scale));
    EXPECT_EQ(draw(true), Network_frame::painted);
    // The data change, but nobody asked for a redraw.
    f.shown.shown_blocked_reactions.assign(f.shown.shown_blocked_reactions.size(), true);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    EXPECT_EQ(draw(false), Network_frame::from_cache);
    EXPECT_TRUE(rgb_near(at(1), rgb(f.settings.active_reaction_colour)));
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 480, 70), Rgb{255, 255, 255}));
    EXPECT_EQ(draw(true), Network_frame::painted);
    EXPECT_TRUE(rgb_near(at(1), rgb(f.settings.blocked_reaction_colour)));
}

TEST_F(NetworkDrawing, MissingOrMismatchedCacheIsNeitherDrawnIntoNorFrom) {
    f.settings.show_compartments = false;
    // No bitmaps (no window yet, or a failed remake): every frame is painted straight in.
    EXPECT_EQ(draw(false), Network_frame::painted);
    EXPECT_TRUE(rgb_near(at(1), rgb(f.settings.active_reaction_colour)));
    // A cache of the old canvas size after a resize keeps what it held.
    ASSERT_TRUE(remake_canvas_bitmaps(bitmaps, Canvas_rect{0, 0, 200, 100}, f.view.low_res_scale));
    al_set_target_bitmap(bitmaps.network_bitmap);
    al_clear_to_color(al_map_rgb(255, 0, 255));
    al_set_target_backbuffer(display);
    EXPECT_EQ(draw(false), Network_frame::painted);
    EXPECT_TRUE(rgb_near(to_rgb(al_get_pixel(bitmaps.network_bitmap, 100, 50)), Rgb{255, 0, 255}));
    EXPECT_TRUE(rgb_near(at(1), rgb(f.settings.active_reaction_colour)));
    // Canvases without pixels get no bitmaps and draw nothing.
    EXPECT_FALSE(remake_canvas_bitmaps(bitmaps, Canvas_rect{0, 0, 0.5, 100}, 0.5));
    EXPECT_EQ(bitmaps.network_bitmap, nullptr);
    EXPECT_EQ(bitmaps.network_bitmap_low, nullptr);
    EXPECT_EQ(draw_network(al_get_backbuffer(display), Canvas_rect{10, 10, 10, 200}, bitmaps, true, f.network,
                           f.shown, f.selection, f.settings, f.view),
              Network_frame::none);
    EXPECT_EQ(
        draw_network(nullptr, canvas, bitmaps, true, f.network, f.shown, f.selection, f.settings, f.view),
        Network_frame::none);
}

TEST_F(NetworkDrawing, ClippedToTheCanvasBelowItsTopRow) {
    // C moved so that its disc pokes past the right and bottom sides, B past the top.
    f.settings.show_compartments = false;
    f.selection.searched = -1;
    f.network.positions[0][7] = 201.0;
    f.network.positions[1][7] = -151.0;
    f.network.positions[0][6] = 0.0;
    f.network.positions[1][6] = 151.0;
    for (bool cached : {false, true}) {
        if (cached) {
            ASSERT_TRUE(remake_canvas_bitmaps(bitmaps, canvas, f.view.low_res_scale));
        }
        al_set_target_backbuffer(display);
        al_set_clipping_rectangle(0, 0, harness_width, harness_height);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        draw(true);
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 499, 349), rgb(f.settings.blocked_species_colour)));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 500, 349), Rgb{0, 0, 0}));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 499, 350), Rgb{0, 0, 0}));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 300, 49), Rgb{0, 0, 0}));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 300, 50), Rgb{0, 0, 0})); // the widgets' row
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 300, 51), rgb(f.settings.active_species_colour)));
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 99, 200), Rgb{0, 0, 0}));
        int x = -1, y = -1, w = -1, h = -1;
        al_get_clipping_rectangle(&x, &y, &w, &h);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w, harness_width);
        EXPECT_EQ(h, harness_height);
    }
}

TEST_F(NetworkDrawing, LowResolutionEnlargesTheEdgesOnly) {
    // One long edge in the bottom-right quarter; its half-size pass lands in the top-left quarter.
    Network_index n;
    n.reaction_count = 1;
    n.species_count = 1;
    n.node_count = 2;
    n.positions = {std::vector<double>{20.0, 180.0}, std::vector<double>{-100.0, -100.0}};
    n.reversible = {false};
    n.edges = {{0, 1, 0}};
    f.network = n;
    f.shown = Shown_status();
    f.selection.searched = -1;
    f.settings.edge_colour = rgba8(0, 0, 255); // opaque, for clear pixels
    f.settings.edge_width = 4.0;
    ASSERT_TRUE(remake_canvas_bitmaps(bitmaps, canvas, f.view.low_res_scale));
    const Point middle = element_point(drawing_frame(f.view, canvas), n, 0);
    const int mx = static_cast<int>(middle.first) + 80;
    const int my = static_cast<int>(middle.second);
    for (int mode : {1, 0}) {
        f.settings.high_resolution = mode;
        al_clear_to_color(al_map_rgb(0, 0, 0));
        draw(true);
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, mx, my), Rgb{0, 0, 255}, 40)) << mode;
        // Nothing left of the half-size pass where it was drawn.
        const int hx = 100 + (mx - 100) / 2;
        const int hy = 50 + (my - 50) / 2;
        EXPECT_TRUE(rgb_near(back_buffer_pixel(display, hx, hy), Rgb{255, 255, 255})) << mode;
        // Nodes stay full size and sharp.
        EXPECT_TRUE(rgb_near(at(0), rgb(f.settings.active_reaction_colour))) << mode;
    }
    // Without the half-size bitmap the edges are drawn at full size.
    al_destroy_bitmap(bitmaps.network_bitmap_low);
    bitmaps.network_bitmap_low = nullptr;
    al_clear_to_color(al_map_rgb(0, 0, 0));
    draw(true);
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, mx, my), Rgb{0, 0, 255}));
}

TEST(ShapeBatchSink, EdgesOfZeroLengthAddNoTriangles) {
    Network_index n;
    n.reaction_count = 1;
    n.species_count = 1;
    n.node_count = 2;
    n.positions = {std::vector<double>{5.0, 5.0}, std::vector<double>{5.0, 5.0}};
    n.reversible = {true};
    View_state view;
    view.view_width = 400.0;
    Shape_batch batch;
    const Drawing_settings settings;
    draw_edge(batch, drawing_frame(view, canvas), settings, 0.5, n, settings.edge_colour, 1, 0, 1);
    draw_edge(batch, drawing_frame(view, canvas), settings, 0.5, n, settings.edge_colour, 0, 1, 0);
    EXPECT_TRUE(batch.vertices.empty());
    EXPECT_TRUE(batch.indices.empty());
}
