/*
 * Creates and frees the two cached canvas bitmaps and checks a bitmap against wanted pixel sizes.
 * remake_canvas_bitmaps destroys both first and then builds each from truncated, range-checked
 * sizes, so after a remake no bitmap of the old size is left.
 */
#include "view/canvas_bitmaps.h"

#include <cmath>

namespace {

// A truncated pixel count; 0 for anything that is not a size.
int pixels(double size) {
    // NaN, infinities, sizes below one and sizes above 1e6 all give 0, so the int cast cannot
    // overflow; 799.7 gives 799.
    if (!std::isfinite(size) || size < 1.0 || size > 1e6) {
        return 0;
    }
    return static_cast<int>(size);
}

ALLEGRO_BITMAP* make_bitmap(int width, int height) {
    // Allegro asserts on bitmaps without pixels.
    if (width < 1 || height < 1) {
        return nullptr;
    }
    return al_create_bitmap(width, height);
}

} // namespace

bool remake_canvas_bitmaps(Canvas_bitmaps& bitmaps, const Canvas_rect& canvas, double low_res_scale) {
    destroy_canvas_bitmaps(bitmaps);
    bitmaps.network_bitmap = make_bitmap(pixels(canvas.width()), pixels(canvas.height()));
    bitmaps.network_bitmap_low =
        make_bitmap(pixels(canvas.width() * low_res_scale), pixels(canvas.height() * low_res_scale));
    // Only the full-size bitmap decides the result: at scale 0.5 a one-pixel-wide canvas gets no
    // low bitmap, because 0.5 truncates to 0, yet true comes back.
    return bitmaps.network_bitmap != nullptr;
}

void destroy_canvas_bitmaps(Canvas_bitmaps& bitmaps) {
    if (bitmaps.network_bitmap != nullptr) {
        al_destroy_bitmap(bitmaps.network_bitmap);
        bitmaps.network_bitmap = nullptr;
    }
    if (bitmaps.network_bitmap_low != nullptr) {
        al_destroy_bitmap(bitmaps.network_bitmap_low);
        bitmaps.network_bitmap_low = nullptr;
    }
}

bool bitmap_fits(ALLEGRO_BITMAP* bitmap, int width, int height) {
    return bitmap != nullptr && width >= 1 && height >= 1 && al_get_bitmap_width(bitmap) == width &&
           al_get_bitmap_height(bitmap) == height;
}

bool bitmap_holds(ALLEGRO_BITMAP* bitmap, int width, int height) {
    return bitmap != nullptr && width >= 1 && height >= 1 && al_get_bitmap_width(bitmap) >= width &&
           al_get_bitmap_height(bitmap) >= height;
}
