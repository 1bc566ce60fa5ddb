/*
 * Checks that the window fixture's back buffer starts black and that a filled rectangle reads back
 * with exact colour at known pixels.
 */
#include "gui/allegro_fixture.h"

using Harness = Window_test;

TEST_F(Harness, DrawsAndReadsBackTheBackBuffer) {
    EXPECT_EQ(back_buffer_pixel(display, 10, 10), (Rgb{0, 0, 0}));
    al_draw_filled_rectangle(100, 100, 200, 150, al_map_rgb(0, 127, 0));
    EXPECT_EQ(back_buffer_pixel(display, 150, 125), (Rgb{0, 127, 0}));
    EXPECT_EQ(back_buffer_pixel(display, 250, 125), (Rgb{0, 0, 0}));
}
