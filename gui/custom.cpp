/*
 * Implements Custom, an Area that draws only a four-bar frame and turns raw input codes into
 * canvas codes. It shares focus and press kind with its caller through pointers: a press takes
 * focus and records the button, moves then report that button's drag, and only the matching
 * release gives focus back.
 */
#include "gui/custom.h"

#include "gui/palette.h"

#include <allegro5/allegro_primitives.h>

Custom::Custom(double x1, double y1, double x2, double y2)
    : Area(x1, y1, x2, y2), frame_colour(to_colour(palette::frame)) {}

void Custom::set_rect(double nx1, double ny1, double nx2, double ny2) {
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
}

void Custom::draw(ALLEGRO_DISPLAY* display) {
    if (!target_back_buffer(display))
        return;
    // top_bottom_frame starts at 0, so the top and bottom bars have no height until it is changed.
    al_draw_filled_rectangle(x1, y1, x1 + side_frame, y2, frame_colour);
    al_draw_filled_rectangle(x2 - side_frame, y1, x2, y2, frame_colour);
    al_draw_filled_rectangle(x1, y1, x2, y1 + top_bottom_frame, frame_colour);
    al_draw_filled_rectangle(x1, y2 - top_bottom_frame, x2, y2, frame_colour);
}

int Custom::handle(ALLEGRO_DISPLAY*, int code, double x, double y, double, int* focus, int* press_kind,
                   int own_index, int key) {
    const bool holding = *focus == own_index;
    if (!inside(x, y) && !holding)
        return canvas_nothing;
    switch (code) {
    case input_mouse_moved:
        if (holding && *press_kind == input_right_down)
            return canvas_right_drag;
        if (holding && *press_kind == input_left_down)
            return canvas_left_drag;
        return canvas_hover;
    case input_right_down:
    case input_left_down:
        press_x = x;
        press_y = y;
        *focus = own_index;
        *press_kind = code;
        return code == input_left_down ? canvas_left_press : canvas_right_press;
    // A release of the other button keeps focus and reports nothing; a second press while holding
    // replaces press_kind, so the first button's release is then ignored.
    case input_right_up:
        if (holding && *press_kind == input_right_down) {
            *focus = -1;
            *press_kind = 0;
            return canvas_right_release;
        }
        return canvas_nothing;
    case input_left_up:
        if (holding && *press_kind == input_left_down) {
            *focus = -1;
            *press_kind = 0;
            return canvas_left_release;
        }
        return canvas_nothing;
    case input_wheel:
        return canvas_wheel;
    default:
        return key_character(key) == 9 ? canvas_tab : canvas_nothing;
    }
}
