#pragma once

#include "view/view_state.h"

#include <allegro5/allegro.h>

// The window's picture caches: the network as last drawn, at canvas size, and the half-size
// bitmap of the Low resolution edge pass. Both null without a window.
struct Canvas_bitmaps {
    ALLEGRO_BITMAP* network_bitmap = nullptr;
    ALLEGRO_BITMAP* network_bitmap_low = nullptr;
};

// Destroys both bitmaps (those that exist) and makes them again for the canvas: int(w) x int(h)
// and int(w x low_res_scale) x int(h x low_res_scale). A side below one pixel gets no bitmap.
// Returns false when the canvas-sized one could not be made.
bool remake_canvas_bitmaps(Canvas_bitmaps& bitmaps, const Canvas_rect& canvas, double low_res_scale);
void destroy_canvas_bitmaps(Canvas_bitmaps& bitmaps);

// True for a bitmap that exists and is exactly width x height pixels, both at least one.
bool bitmap_fits(ALLEGRO_BITMAP* bitmap, int width, int height);
// True for a bitmap that exists and is at least width x height pixels, both at least one.
bool bitmap_holds(ALLEGRO_BITMAP* bitmap, int width, int height);
