/*
 * Builds, draws and drives a Button's colour picker: a swatch at the right end of the entry and,
 * while active, a popup to its right holding a whiteness/blackness square, a hue strip and three
 * push buttons. build_picker sets everything up: it reads the starting colour from the owner,
 * makes the three buttons and the strip bitmap, and derives hue, whiteness and blackness.
 * current_colour and those three fields are kept in step: each pick rebuilds the colour from them
 * and sends it, and each restore rebuilds them from the colour. picker_state is -1 after an
 * outside press, 0 idle, 1 or 2 while dragging in the square or strip, and 3 to 5 while Pick,
 * Reset or Default is held.
 */
#pragma once

// The colour picker of Button kind 3: an entry with a swatch and, while active, a popup with a
// whiteness/blackness square, a hue strip and the buttons "Pick", "Reset" and "Default".
// The owner exchanges the colour as a colour key: "get" once when built, then every change.

#include "gui/button.h"
#include "gui/palette.h"
#include "gui/shape_batch.h"

#include <algorithm>

template <class T> void Button<T>::build_picker() {
    const double p = margin, s = square_size, w = strip_width;
    current_colour = to_colour(palette::black);
    if (owner && callback) {
        std::string reply = "get";
        callback(owner, id, &reply);
        parse_colour_key(reply, current_colour); // a malformed reply keeps black
    }
    // Default later returns to this colour; opening_colour, the target of Reset and of an outside
    // press, is set again each time the popup opens.
    default_colour = current_colour;
    opening_colour = current_colour;

    // All three start one margin below the square and are shifted sideways afterwards, because
    // each shift depends on needed_width, which is only known once the button exists.
    const auto make = [&](const char* name) {
        return new Button<T>(x2, y1 + 2.0 * p + s, font_size, font_file,
                             Item_descriptor<T>(button_push, name), 0.25 * p, 0.75 * p, 0.5 * p, fill,
                             fill_active, fill_active, fill_active, text, text_active);
    };
    pick_button = make("Pick");
    reset_button = make("Reset");
    default_button = make("Default");
    pick_button->move(p, 0);
    reset_button->move(pick_button->needed_width() + 2.0 * p, 0);
    // Default's right edge lines up with the hue strip's right edge: with p 4, s 100, w 20 and a
    // 50-wide button, the shift is 20 + 100 + 8 - 50 = 78.
    default_button->move(w + s + 2.0 * p - default_button->needed_width(), 0);

    // Without Allegro and its primitives addon no strip bitmap is made, and draw_picker then skips
    // the strip but still draws the square and markers.
    if (al_is_system_installed() && al_is_primitives_addon_initialized()) {
        hue_strip = al_create_bitmap(static_cast<int>(w), static_cast<int>(s));
        if (hue_strip) {
            ALLEGRO_BITMAP* previous = al_get_target_bitmap();
            al_set_target_bitmap(hue_strip);
            // Row i gets hue i/s, red at the top; the hue marker and pick_from_strip use the same
            // top-down mapping.
            for (int i = 0; i < static_cast<int>(s); ++i)
                al_draw_filled_rectangle(0, i, w, i + 1, hue_to_colour(i / s));
            al_set_target_bitmap(previous);
        }
    }
    colour_to_hwb();
}

template <class T> void Button<T>::colour_to_hwb() {
    const Hwb hwb = ::colour_to_hwb(current_colour);
    hue = hwb.hue;
    whiteness = hwb.whiteness;
    blackness = hwb.blackness;
}

template <class T> void Button<T>::send_colour() {
    if (!owner || !callback)
        return;
    std::string key = colour_key(current_colour);
    callback(owner, id, &key);
}

// The popup stacks margin, square, margin, button row and margin.
template <class T> double Button<T>::popup_height() const {
    const double pick_height = pick_button ? pick_button->y2 - pick_button->y1 : 0.0;
    return 3.0 * margin + square_size + pick_height;
}

template <class T> bool Button<T>::in_picker_area(double x, double y) const {
    if (inside(x, y))
        return true;
    return x2 < x && x < x2 + 3.0 * margin + square_size + strip_width && y1 < y && y < y1 + popup_height();
}

template <class T> void Button<T>::draw_picker(ALLEGRO_DISPLAY* display) {
    const double p = margin, s = square_size, w = strip_width;
    const double lh = line_height(font);
    // Swatch rim and popup panel keep the plain text colour, open or not.
    al_draw_filled_rounded_rectangle(x2 - 1.25 * p - lh, y1 + 0.75 * p, x2 - 0.75 * p, y2 - 0.75 * p,
                                     0.75 * p, 0.75 * p, text);
    al_draw_filled_rounded_rectangle(x2 - p - lh, y1 + p, x2 - p, y2 - p, 0.5 * p, 0.5 * p, current_colour);
    if (!active)
        return;
    const double g = popup_height();
    // This block covers the panel's rounded top-left corner where it meets the entry.
    al_draw_filled_rectangle(x2, y1, x2 + 2.0 * p, y1 + 2.0 * p, fill_active);
    al_draw_filled_rounded_rectangle(x2, y1, x2 + 3.0 * p + s + w, y1 + g, p, p, fill_active);
    al_draw_filled_rounded_rectangle(x2 + 0.5 * p, y1 + 0.5 * p, x2 + 2.5 * p + s + w, y1 + g - 0.5 * p,
                                     0.5 * p, 0.5 * p, text);
    for (Button<T>* b : {pick_button, reset_button, default_button})
        if (b)
            b->draw(display);
    if (hue_strip)
        al_draw_bitmap(hue_strip, x2 + 2.0 * p + s, y1 + p, 0);
    const double yh = y1 + p + s * hue;
    al_draw_filled_rounded_rectangle(x2 + s + 1.75 * p, yh - 0.75 * p, x2 + s + 2.25 * p + w, yh + 0.75 * p,
                                     0.25 * p, 0.25 * p, to_colour(palette::white));
    al_draw_filled_rounded_rectangle(x2 + s + 1.95 * p, yh - 0.55 * p, x2 + s + 2.05 * p + w, yh + 0.55 * p,
                                     0.1 * p, 0.1 * p, hue_to_colour(hue));

    float hr, hg, hb;
    al_unmap_rgb_f(hue_to_colour(hue), &hr, &hg, &hb);
    Shape_batch square;
    // Each one-pixel row fades by a = 1 - i/s, from grey a on the left (whiteness 1) to the hue
    // scaled by a on the right (whiteness 0), so row i has blackness i/s, as pick_from_square
    // reads it.
    for (int i = 0; i < static_cast<int>(s); ++i) {
        const float a = 1.0f - i / static_cast<float>(s);
        const float row = y1 + p + i;
        square.gradient_line(x2 + p, row, x2 + p + s, row, al_map_rgb_f(a, a, a),
                             al_map_rgb_f(hr * a, hg * a, hb * a), 1.0f);
    }
    square.flush();

    const double cx = x2 + p + s * (1.0 - whiteness), cy = y1 + p + s * blackness;
    al_draw_filled_circle(cx, cy, 0.75 * p, to_colour(palette::white));
    al_draw_filled_circle(cx, cy, 0.6 * p, current_colour);
}

template <class T> void Button<T>::pick_from_square(double x, double y) {
    const double left = x2 + margin, top = y1 + margin, s = square_size;
    // Points past an edge take that edge's value; with s 100, a point 25 right of the square's
    // left edge gives whiteness 0.75.
    whiteness = x < left ? 1.0 : x > left + s ? 0.0 : (left + s - x) / s;
    blackness = y < top ? 0.0 : y > top + s ? 1.0 : (y - top) / s;
    current_colour = hwb_to_colour(Hwb{hue, whiteness, blackness});
    send_colour();
}

template <class T> void Button<T>::pick_from_strip(double y) {
    hue = std::clamp((y - (y1 + margin)) / square_size, 0.0, 1.0);
    current_colour = hwb_to_colour(Hwb{hue, whiteness, blackness});
    send_colour();
}

template <class T>
int Button<T>::handle_picker(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz,
                             int* press_kind, int key) {
    const double p = margin, s = square_size, w = strip_width;
    // While closed, any event inside the entry opens the popup and records the colour to fall back
    // on.
    if (!active) {
        if (!inside(x, y))
            return handle_unused;
        active = true;
        opening_colour = current_colour;
        return handle_used;
    }
    const bool in_area = in_picker_area(x, y);
    // The picker_state >= 0 test keeps a second outside press, after a cancel has set -1, from
    // sending the restored colour again.
    if (code == input_left_down && !in_area && picker_state >= 0) {
        // A press outside cancels the change.
        picker_state = -1;
        current_colour = opening_colour;
        send_colour();
        colour_to_hwb();
        return handle_unused;
    }
    // A drag follows the pointer even outside the popup, since picker_state is checked before any
    // area test, and a left release ends it.
    if (picker_state == 1 || picker_state == 2) {
        if (code == input_mouse_moved) {
            if (picker_state == 1)
                pick_from_square(x, y);
            else
                pick_from_strip(y);
        } else if (code == input_left_up) {
            picker_state = 0;
        }
        return handle_held;
    }
    Button<T>* const buttons[] = {pick_button, reset_button, default_button};
    // The held button receives &picker_state as its focus slot, so it can release focus itself; a
    // click on Pick keeps the colour, Reset restores opening_colour and Default the colour read
    // when built.
    if (picker_state >= 3 && picker_state <= 5) {
        const int pressed = picker_state;
        Button<T>* b = buttons[pressed - 3];
        const int result =
            b ? b->handle(display, code, x, y, dz, &picker_state, press_kind, pressed, key) : 0;
        if (result == handle_clicked) {
            if (pressed != 3) {
                current_colour = pressed == 4 ? opening_colour : default_colour;
                send_colour();
                colour_to_hwb();
            }
        } else if (picker_state == -1) {
            picker_state = 0; // released outside the button
        }
        return handle_held;
    }
    // Idle or unconfirmed.
    int own_focus = -1;
    for (int k = 0; k < 3 && own_focus == -1; ++k)
        if (buttons[k])
            buttons[k]->handle(display, code, x, y, dz, &own_focus, press_kind, 3 + k, key);
    if (own_focus != -1) {
        picker_state = own_focus;
        return handle_unused;
    }
    if (code == input_left_down) {
        const bool rows = y1 + p < y && y < y1 + p + s;
        if (rows && x2 + p < x && x < x2 + p + s) {
            picker_state = 1;
            pick_from_square(x, y);
            return handle_unused;
        }
        if (rows && x2 + 2.0 * p + s < x && x < x2 + 2.0 * p + s + w) {
            picker_state = 2;
            pick_from_strip(y);
            return handle_unused;
        }
    }
    // Only in state -1 does the result depend on whether the pointer is over the entry or popup.
    if (picker_state == 0)
        return handle_held;
    return in_area ? handle_used : handle_unused;
}
