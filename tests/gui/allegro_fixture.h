#pragma once

// Shared harness for tests that need Allegro: one initialisation per test program, one window
// when a display can be opened (ctest runs under Xvfb), pixel read-back from the back buffer.

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>

constexpr int harness_width = 1024;
constexpr int harness_height = 768;

struct Allegro_harness {
    bool ready = false; // system and the primitives, font, ttf and image add-ons
    ALLEGRO_DISPLAY* display = nullptr;
};

// Initialised on first use and kept for the life of the test program.
inline Allegro_harness& allegro_harness() {
    static Allegro_harness harness = [] {
        Allegro_harness h;
        h.ready = al_init() && al_init_primitives_addon() && al_init_font_addon() && al_init_ttf_addon() &&
                  al_init_image_addon();
        if (h.ready) {
            al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
            h.display = al_create_display(harness_width, harness_height);
        }
        return h;
    }();
    return harness;
}

// Skips a window test where no X server is named; where DISPLAY names one, a window that does not
// open is a fault to report, not a reason to skip.
#define QM_NO_DISPLAY(message)                                                                               \
    do {                                                                                                     \
        const char* named = std::getenv("DISPLAY");                                                          \
        if (named != nullptr && named[0] != '\0')                                                            \
            FAIL() << message << " on " << named;                                                            \
        else                                                                                                 \
            GTEST_SKIP() << message;                                                                         \
    } while (false)

// Allegro initialised; no window needed (fonts, memory bitmaps, colours).
class Allegro_test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!allegro_harness().ready)
            GTEST_SKIP() << "Allegro could not be initialised";
    }
};

// A window whose back buffer is the target and cleared to black before each test.
class Window_test : public ::testing::Test {
  protected:
    ALLEGRO_DISPLAY* display = nullptr;

    void SetUp() override {
        Allegro_harness& h = allegro_harness();
        if (!h.ready || !h.display)
            QM_NO_DISPLAY("no display available");
        display = h.display;
        al_set_target_backbuffer(display);
        al_reset_clipping_rectangle();
        al_clear_to_color(al_map_rgb(0, 0, 0));
    }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

inline Rgb to_rgb(ALLEGRO_COLOR colour) {
    unsigned char r, g, b;
    al_unmap_rgb(colour, &r, &g, &b);
    return Rgb{r, g, b};
}

// Pixel of the display's back buffer; read only at the centres of flat regions.
inline Rgb back_buffer_pixel(ALLEGRO_DISPLAY* display, int x, int y) {
    return to_rgb(al_get_pixel(al_get_backbuffer(display), x, y));
}

// Colours drawn by a software rasteriser may be off by a step of rounding.
inline ::testing::AssertionResult rgb_near(const Rgb& actual, const Rgb& expected, int tolerance = 2) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}
