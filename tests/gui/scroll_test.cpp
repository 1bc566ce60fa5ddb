/*
 * Checks Scroll's thumb geometry, drags and drawing. The channel is the track less four pixels at
 * each end, the thumb takes the visible fraction of it with 24 pixels at least, and the free
 * length left over maps the thumb's offset to a position from 0 to 1. drag, set_rect, set_fraction
 * and update each recompute these from the new input.
 */
#include "gui/scroll.h"

#include "gui/allegro_fixture.h"

TEST(Scroll, ThumbSizes) {
    struct Case {
        double fraction, thumb, free;
    } cases[] = {{0.25, 98, 294}, {0.01, 24, 368}, {1.0, 392, 0}, {0.5, 196, 196}};
    for (const Case& c : cases) {
        Scroll s(0, 0, 32, 400, true, c.fraction);
        EXPECT_DOUBLE_EQ(s.channel_length(), 392) << c.fraction;
        EXPECT_DOUBLE_EQ(s.thumb_length, c.thumb) << c.fraction;
        EXPECT_DOUBLE_EQ(s.free_length(), c.free) << c.fraction;
        EXPECT_DOUBLE_EQ(s.thumb_top, 4.0);
    }
    Scroll s(0, 0, 32, 400, true, 0.25);
    EXPECT_DOUBLE_EQ(s.needed_width(), 32);
    EXPECT_DOUBLE_EQ(s.needed_height(), 56);
    EXPECT_EQ(s.handle(nullptr, input_left_down, 10, 10, 0, nullptr, nullptr, 0, key_none), 0);
}

TEST(Scroll, DragsAreClampedToTheChannel) {
    Scroll s(0, 100, 32, 500, true, 0.25);
    // With the track at y 100 to 500 the channel runs 104 to 496; 147 of 294 free pixels is 0.5,
    // and the clamped thumb ends at 496.
    EXPECT_DOUBLE_EQ(s.drag(147), 0.5);
    EXPECT_DOUBLE_EQ(s.position(), 0.5);
    EXPECT_EQ(s.drag(10000), 1.0);
    EXPECT_DOUBLE_EQ(s.thumb_top, 500 - 4 - 98);
    EXPECT_EQ(s.drag(-10000), 0.0);
    EXPECT_DOUBLE_EQ(s.thumb_top, 104);
}

TEST(Scroll, WholeContentVisible) {
    Scroll s(0, 0, 32, 400, true, 1.0);
    // With no free length, drag and position give 0 and the thumb stays at the top.
    EXPECT_EQ(s.drag(50), 0.0);
    EXPECT_DOUBLE_EQ(s.thumb_top, 4.0);
    EXPECT_EQ(s.position(), 0.0);
    s.set_fraction(1.7);
    EXPECT_EQ(s.fraction, 1.0);
    s.set_fraction(0.5);
    EXPECT_DOUBLE_EQ(s.thumb_length, 196);
    EXPECT_DOUBLE_EQ(s.thumb_top, 4.0); // the top stays where it was
}

TEST(Scroll, ResizeKeepsThePosition) {
    Scroll s(0, 0, 32, 400, true, 0.25);
    s.drag(147);
    // Doubling the height gives a 792 channel and a 198 thumb while the position stays 0.5.
    s.set_rect(0, 0, 32, 800);
    EXPECT_DOUBLE_EQ(s.position(), 0.5);
    EXPECT_DOUBLE_EQ(s.thumb_length, 198);
    s.update(50, 450, 0.25);
    EXPECT_DOUBLE_EQ(s.position(), 0.5);
    // At y 50 to 450 the free length is again 294, so 0.5 puts the thumb 147 below the channel
    // start at 54.
    EXPECT_DOUBLE_EQ(s.thumb_top, 50 + 4 + 147);
    // No free length before: the thumb goes to the top.
    Scroll full(0, 0, 32, 400, true, 1.0);
    full.update(10, 400, 0.5);
    EXPECT_DOUBLE_EQ(full.thumb_top, 14);
    full.update(10, 400, 3.0);
    EXPECT_EQ(full.fraction, 3.0); // update does not limit it
}

using ScrollDraw = Window_test;

TEST_F(ScrollDraw, TrackChannelAndThumb) {
    Scroll s(100, 100, 132, 500, true, 0.25);
    // The thumb runs from 104 + 147 = 251 for 98 pixels, so y = 300 lies on it.
    s.drag(147);
    s.draw(display);
    EXPECT_EQ(back_buffer_pixel(display, 101, 300), (Rgb{200, 200, 200})); // track
    EXPECT_EQ(back_buffer_pixel(display, 116, 150), (Rgb{255, 255, 255})); // channel
    EXPECT_EQ(back_buffer_pixel(display, 116, 300), (Rgb{0, 127, 0}));     // thumb
    s.dragged = true;
    s.draw(display);
    EXPECT_EQ(back_buffer_pixel(display, 116, 300), (Rgb{0, 100, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 90, 300), (Rgb{0, 0, 0}));
}
