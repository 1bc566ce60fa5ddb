/*
 * Checks that Shape_batch turns discs, rings, lines, triangles and crosses into vertices and
 * indices, that flush draws them together and empties both lists, and that with no current display
 * it draws from memory. circle_segments sets how many triangles a round shape gets, zero for
 * degenerate radii and max_circle_segments at most.
 */
#include "gui/shape_batch.h"

#include "gui/allegro_fixture.h"

#include <limits>
#include <thread>

namespace {

ALLEGRO_COLOR red() {
    return al_map_rgb(255, 0, 0);
}

} // namespace

TEST(ShapeBatch, SegmentCounts) {
    EXPECT_EQ(circle_segments(10.0f), 62);
    // Tiny, zero, negative and NaN radii give no segments; infinite or huge ones stop at
    // max_circle_segments.
    EXPECT_EQ(circle_segments(0.1f), 0);
    EXPECT_EQ(circle_segments(0.0f), 0);
    EXPECT_EQ(circle_segments(-5.0f), 0);
    EXPECT_EQ(circle_segments(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(circle_segments(std::numeric_limits<float>::infinity()), max_circle_segments);
    EXPECT_EQ(circle_segments(1e30f), max_circle_segments);
}

TEST(ShapeBatch, ShapesAddTheirTriangles) {
    Shape_batch b;
    b.disc(50, 50, 10, red());
    // A 62-segment disc has the centre plus 63 rim vertices, the last repeating the first angle,
    // and one triangle per segment.
    EXPECT_EQ(b.vertices.size(), 64u);
    EXPECT_EQ(b.indices.size(), 62u * 3);
    b.ring(50, 50, 10, red(), 2);
    // A ring has two vertices per rim angle, 126, and two triangles per segment, 124.
    EXPECT_EQ(b.vertices.size(), 64u + 126u);
    EXPECT_EQ(b.indices.size(), (62u + 124u) * 3);
    for (int i : b.indices)
        EXPECT_LT(i, static_cast<int>(b.vertices.size()));
    // The last rim vertex is a separate vertex on the first one's angle.
    EXPECT_NEAR(b.vertices[63].x, 60.0f, 1e-3);
    EXPECT_NEAR(b.vertices[63].y, 50.0f, 1e-3);

    Shape_batch c;
    // Zero-length lines, radii with no segment and NaN radii add nothing.
    c.line(5, 5, 5, 5, red(), 3);
    c.disc(5, 5, 0.1f, red()); // no segment: nothing at all
    c.ring(5, 5, std::numeric_limits<float>::quiet_NaN(), red(), 1);
    EXPECT_TRUE(c.vertices.empty());
    EXPECT_TRUE(c.indices.empty());
    c.disc(0, 0, std::numeric_limits<float>::infinity(), red());
    EXPECT_EQ(c.indices.size(), static_cast<size_t>(max_circle_segments) * 3);
}

TEST(ShapeBatch, LineCornersAndCross) {
    Shape_batch b;
    b.gradient_line(0, 0, 10, 0, al_map_rgb(1, 2, 3), al_map_rgb(4, 5, 6), 2);
    ASSERT_EQ(b.vertices.size(), 4u);
    // The line is one quad: four corners offset by half the width, 1 pixel, on either side, split
    // into triangles 0 1 2 and 0 2 3.
    EXPECT_EQ(b.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_FLOAT_EQ(b.vertices[0].y, -1.0f); // A = (x1 + ox, y1 + oy)
    EXPECT_FLOAT_EQ(b.vertices[1].y, 1.0f);
    EXPECT_FLOAT_EQ(b.vertices[2].x, 10.0f);
    b.triangle(0, 0, 1, 0, 0, 1, red());
    // triangle appends three vertices after the line's four, so its last index is 6.
    EXPECT_EQ(b.indices.back(), 6);
    b.cross(0, 0, 10, 2, red());
    EXPECT_EQ(b.vertices.size(), 4u + 3u + 12u);
}

TEST(ShapeBatch, NoCurrentDisplayDrawsFromMemory) {
    if (!allegro_harness().ready)
        GTEST_SKIP();
    // A fresh thread has no current display even when the test program has a window.
    Rgb centre, corner;
    bool supported = true;
    // The batch is built inside the worker so it sees no current display; supported is read only
    // after join.
    std::thread worker([&] {
        Shape_batch b;
        supported = b.vertex_buffers_supported;
        ALLEGRO_BITMAP* bitmap = al_create_bitmap(40, 40);
        if (!bitmap)
            return;
        al_set_target_bitmap(bitmap);
        al_clear_to_color(al_map_rgb(0, 0, 0));
        b.disc(20, 20, 10, al_map_rgb(0, 200, 0));
        b.flush();
        EXPECT_TRUE(b.vertices.empty() && b.indices.empty());
        centre = to_rgb(al_get_pixel(bitmap, 20, 20));
        corner = to_rgb(al_get_pixel(bitmap, 2, 2));
        al_set_target_bitmap(nullptr);
        al_destroy_bitmap(bitmap);
    });
    worker.join();
    EXPECT_FALSE(supported);
    EXPECT_EQ(centre, (Rgb{0, 200, 0}));
    EXPECT_EQ(corner, (Rgb{0, 0, 0}));
}

using ShapeBatchDraw = Window_test;

TEST_F(ShapeBatchDraw, FlushDrawsEveryShapeAndEmpties) {
    Shape_batch b;
    EXPECT_TRUE(b.vertex_buffers_supported);
    b.flush(); // empty: nothing happens
    b.disc(100, 100, 20, al_map_rgb(255, 0, 0));
    b.ring(200, 100, 20, al_map_rgb(0, 0, 255), 6);
    b.gradient_line(300, 100, 500, 100, al_map_rgb(0, 0, 0), al_map_rgb(0, 250, 0), 20);
    b.flush();
    EXPECT_TRUE(b.vertices.empty() && b.indices.empty());
    EXPECT_EQ(back_buffer_pixel(display, 100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 217, 100), (Rgb{0, 0, 255})); // in the band
    EXPECT_EQ(back_buffer_pixel(display, 200, 100), (Rgb{0, 0, 0}));   // the hole
    // x = 400 is halfway along the gradient line, so the green is about half of 250.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 400, 100), Rgb{0, 125, 0}, 3));
    // Filled and flushed again.
    b.cross(600, 100, 20, 4, al_map_rgb(255, 255, 0));
    b.flush();
    EXPECT_EQ(back_buffer_pixel(display, 600, 100), (Rgb{255, 255, 0}));
    // x = 640 lies well past the cross's size of 20, so it stays black.
    EXPECT_EQ(back_buffer_pixel(display, 640, 100), (Rgb{0, 0, 0}));
}

TEST_F(ShapeBatchDraw, TranslucentCrossCentreHasOneShade) {
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    Shape_batch b;
    b.cross(100, 100, 30, 8, al_map_rgba(0, 100, 0, 100)); // premultiplied
    b.flush();
    const Rgb centre = back_buffer_pixel(display, 100, 100);
    const Rgb arm = back_buffer_pixel(display, 100 + 12, 100 - 12);
    // With additive premultiplied blending an area drawn twice would come out brighter, so a
    // centre matching an arm point shows the arms do not overlap there.
    EXPECT_TRUE(rgb_near(centre, arm, 1)) << centre << " " << arm;
}
