/*
 * Remakes and releases the main window's Allegro objects. Each function does nothing for a null
 * display or object, so windowless runs pass through. Pointers are cleared as their objects go,
 * which makes a second call harmless.
 */
#include "app/window_state.h"

#include <cstdio>

namespace {

// The pointer is taken by reference so that it is left null and cannot be destroyed twice.
void destroy_bitmap(ALLEGRO_BITMAP*& bitmap) {
    if (bitmap != nullptr) {
        al_destroy_bitmap(bitmap);
        bitmap = nullptr;
    }
}

// Bitmaps of no area are never made: nothing could be drawn into or from them.
ALLEGRO_BITMAP* make_bitmap(int width, int height) {
    return width > 0 && height > 0 ? al_create_bitmap(width, height) : nullptr;
}

} // namespace

void remake_canvas_caches(const Window_state& window, Canvas_bitmaps& bitmaps, double low_res_scale,
                          const Canvas_rect& canvas, const char* failure) {
    if (window.display == nullptr) {
        return;
    }
    // A failure is expected for a canvas under 1 x 1, which gets no cache: for example, a canvas
    // 0.5 wide prints nothing.
    if (!remake_canvas_bitmaps(bitmaps, canvas, low_res_scale) && canvas.width() >= 1.0 &&
        canvas.height() >= 1.0 && failure != nullptr) {
        std::fputs(failure, stderr);
    }
}

void remake_last_frame(Window_state& window) {
    if (window.display == nullptr) {
        return;
    }
    // The old copy goes first. For a display of zero width or height, last_frame then stays null.
    destroy_bitmap(window.last_frame);
    window.last_frame =
        make_bitmap(al_get_display_width(window.display), al_get_display_height(window.display));
}

void destroy_window_objects(Window_state& window) {
    destroy_bitmap(window.last_frame);
    if (window.label_font != nullptr) {
        al_destroy_font(window.label_font);
        window.label_font = nullptr;
    }
    if (window.timer != nullptr) {
        al_destroy_timer(window.timer);
        window.timer = nullptr;
    }
    if (window.display != nullptr) {
        al_destroy_display(window.display);
        window.display = nullptr;
    }
    if (window.event_queue != nullptr) {
        al_destroy_event_queue(window.event_queue);
        window.event_queue = nullptr;
    }
}
