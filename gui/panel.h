/*
 * Lays out a horizontal bar of menu openers followed by text inputs, draws it with a framed
 * background, and routes events through three states. With no menu open and an input active, every
 * event goes to that input until it clears the focus. With nothing open, only a left press inside
 * the bar counts: it opens a menu or activates an input. With a menu open, every opener sees each
 * event, and a left release that nobody uses, or that clears the focus, closes the whole bar
 * through close_bar and close_opener.
 */
#pragma once

#include "gui/area.h"
#include "gui/button.h"
#include "gui/descriptors.h"
#include "gui/font.h"
#include "gui/input_style.h"
#include "gui/menu.h"
#include "gui/palette.h"
#include "gui/text_input.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The menu bar: a row of menu openers, then a row of text inputs. While a menu is open the bar
// holds the window's focus until an entry is chosen or the user clicks elsewhere.
template <class T> class Panel : public Area {
  public:
    ALLEGRO_COLOR frame_colour;
    ALLEGRO_COLOR background_colour;
    double margin_y = 4.0;
    double margin_x = 4.0;
    double font_size = 20.0;
    std::string font_file = "arial.ttf";
    double opener_border_width = 3.0;
    double opener_margin = 10.0;
    double opener_corner_radius = 10.0;
    double input_width = 150.0;
    ALLEGRO_COLOR fill;
    ALLEGRO_COLOR fill_active;
    ALLEGRO_COLOR border;
    ALLEGRO_COLOR border_active;
    ALLEGRO_COLOR text;
    ALLEGRO_COLOR text_active;
    ALLEGRO_COLOR box_fill;
    ALLEGRO_COLOR input_text_colour;
    ALLEGRO_COLOR caret_colour;
    std::vector<std::unique_ptr<Button<T>>> openers;
    // Index of the opener whose menu is open, or -1; when the others are closed, only this one is
    // kept active.
    int current_opener = -1;
    std::vector<std::unique_ptr<Text_input<T>>> inputs;
    // True from a press on an opener until close_bar; while true, inputs get no events and
    // typed_input returns null.
    bool bar_open = false;
    bool input_active = false;
    // Index into inputs of the input holding the keys; meaningful only while input_active is true.
    int active_input = -1;

    Panel(double x1, double y1, double x2, const std::vector<Item_descriptor<T>>& menus,
          const std::vector<Input_descriptor<T>>& input_descriptors)
        : Area(x1, y1, x2, y1, true) {
        frame_colour = to_colour(palette::frame);
        background_colour = to_colour(palette::bar);
        fill = to_colour(palette::control_fill);
        fill_active = to_colour(palette::control_fill_active);
        border = to_colour(palette::control_border);
        border_active = to_colour(palette::control_border);
        text = to_colour(palette::control_label);
        text_active = to_colour(palette::control_label_active);
        box_fill = to_colour(palette::box);
        input_text_colour = to_colour(palette::box_text);
        caret_colour = to_colour(palette::caret);

        double x = x1 + margin_x;
        for (const Item_descriptor<T>& menu : menus) {
            openers.push_back(std::make_unique<Button<T>>(
                x, y1 + margin_y, font_size, font_file, menu, opener_border_width, opener_margin,
                opener_corner_radius, fill, fill_active, border, border_active, text, text_active));
            // Openers are placed edge to edge, each sizing itself from its label.
            x += openers.back()->x2 - openers.back()->x1;
        }
        Input_style style = input_style();
        ALLEGRO_FONT* font = load_widget_font(font_file, font_size);
        for (const Input_descriptor<T>& descriptor : input_descriptors) {
            // Input width adds the box, three margins and the label: with a 40-pixel label and
            // margin 10, that is 150 + 30 + 40 = 220.
            double right = x + input_width + 3.0 * style.margin + text_width(font, descriptor.label);
            inputs.push_back(std::make_unique<Text_input<T>>(x, y1 + margin_y, right, font_file, descriptor,
                                                             style, true, true));
            x += inputs.back()->x2 - inputs.back()->x1;
        }
        if (font)
            al_destroy_font(font);
        // With a 40-high first row and margin 4, the bar is 48 high.
        y2 = y1 + 2.0 * margin_y + first_row_height();
    }

    // The text input that has the keys, or null.
    Text_input<T>* typed_input() const {
        if (bar_open || !input_active || active_input < 0 || active_input >= static_cast<int>(inputs.size()))
            return nullptr;
        return inputs[active_input].get();
    }

    Input_style input_style() const {
        Input_style s;
        s.frame_width = 3.0;
        s.frame_radius = 10.0;
        s.box_border = 3.0;
        s.box_radius = 10.0;
        s.margin = 10.0;
        s.font_size = 20.0;
        s.frame_fill = fill;
        s.frame_fill_editing = fill_active;
        s.frame_colour = border;
        s.frame_colour_editing = border_active;
        s.box_fill = box_fill;
        s.label_colour = text;
        s.label_colour_editing = text_active;
        s.text_colour = input_text_colour;
        s.caret_colour = caret_colour;
        return s;
    }

    // Placed widgets do not re-lay out: they follow the bar's left and bottom edges.
    void set_rect(double nx1, double ny1, double nx2, double ny2) override {
        double dx = nx1 - x1;
        // dy follows the bottom edge: moving y2 from 48 to 100 shifts every widget down 52,
        // whatever ny1 is; a change of x2 moves nothing.
        double dy = ny2 - y2;
        x1 = nx1;
        y1 = ny1;
        x2 = nx2;
        y2 = ny2;
        for (auto& opener : openers)
            opener->move(dx, dy);
        for (auto& input : inputs)
            input->move(dx, dy);
    }

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        al_draw_filled_rectangle(x1, y1, x2, y2, background_colour);
        // Four strips of margin width frame the bar over the background.
        al_draw_filled_rectangle(x1, y1, x1 + margin_x, y2, frame_colour);
        al_draw_filled_rectangle(x2 - margin_x, y1, x2, y2, frame_colour);
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y, frame_colour);
        al_draw_filled_rectangle(x1, y2 - margin_y, x2, y2, frame_colour);
        for (auto& opener : openers)
            opener->draw(display);
        for (auto& input : inputs)
            input->draw(display);
    }

    // Callbacks run inside the openers and inputs and may change this bar: children are reached by
    // index and the counts read again after every call.
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        if (!bar_open && input_active) {
            // A stale index, for instance after a callback shrank inputs, just drops the input
            // state.
            if (active_input < 0 || active_input >= static_cast<int>(inputs.size())) {
                input_active = false;
                active_input = -1;
                return handle_unused;
            }
            int result =
                inputs[active_input]->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
            // The input signals that it lets go by clearing the focus.
            if (*focus == -1) {
                input_active = false;
                active_input = -1;
            }
            return result;
        }
        if (!bar_open) {
            // Idle bar: moves, wheel turns, releases and presses outside the bar pass through
            // untouched.
            if (code != input_left_down || !inside(x, y))
                return handle_unused;
            for (int i = 0; i < static_cast<int>(openers.size()); ++i) {
                if (!openers[i]->inside(x, y))
                    continue;
                bar_open = true;
                current_opener = i;
                *focus = own_index;
                return openers[i]->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
            }
            for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
                // Each input is offered the press in order; the first to claim the focus becomes
                // the typed one.
                int result = inputs[i]->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
                if (*focus != -1) {
                    input_active = true;
                    active_input = i;
                    return result;
                }
            }
            return handle_unused;
        }

        int used = 0;
        int last_used = -1;
        int last = handle_unused;
        for (int i = 0; i < static_cast<int>(openers.size()); ++i) {
            last = openers[i]->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
            if (last == handle_used) {
                ++used;
                last_used = i;
            }
        }
        // If no opener used the event, the result is the last opener's answer, or handle_unused
        // when there are no openers.
        int result = used > 0 ? static_cast<int>(handle_used) : last;
        // When two or more openers use one event, the current opener stays unchanged.
        if (used == 1)
            current_opener = last_used;
        // A release nobody used, such as a click off the bar and its menus, or one after which the
        // focus was cleared, such as a chosen entry, closes everything.
        if (code == input_left_up && (result == handle_unused || *focus == -1)) {
            close_bar(focus);
            return result;
        }
        if (result != handle_unused) {
            // Keeps one menu open: switching openers closes the previous opener's branch.
            for (int i = 0; i < static_cast<int>(openers.size()); ++i)
                if (i != current_opener)
                    close_opener(i);
        }
        return result;
    }

    double needed_width() override {
        double w = 2.0 * margin_x;
        for (auto& opener : openers)
            w += opener->x2 - opener->x1;
        for (auto& input : inputs)
            w += input->x2 - input->x1;
        return w;
    }

    double needed_height() override { return 2.0 * margin_y + first_row_height(); }

  private:
    double first_row_height() const {
        // Only the first opener and the first input are measured; the others are taken to match.
        double opener = openers.empty() ? 0.0 : openers[0]->y2 - openers[0]->y1;
        double input = inputs.empty() ? 0.0 : inputs[0]->y2 - inputs[0]->y1;
        return std::max(opener, input);
    }

    void close_opener(int i) {
        // Inactive or out-of-range openers are left alone, so close_bar can call this for every
        // index.
        if (i < 0 || i >= static_cast<int>(openers.size()) || !openers[i]->active)
            return;
        openers[i]->active = false;
        if (openers[i]->menu)
            openers[i]->menu->close_submenus();
    }

    void close_bar(int* focus) {
        *focus = -1;
        for (int i = 0; i < static_cast<int>(openers.size()); ++i)
            close_opener(i);
        bar_open = false;
        current_opener = -1;
    }
};
