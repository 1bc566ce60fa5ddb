/*
 * A labelled one-line input that keeps its own text and talks to its owner through the text or
 * list callback. It paints a tinted box, a caret while editing and, in list mode, a drop-down
 * Text_view joined to its frame. The constructor fixes the whole layout from the font and label
 * width, and afterwards only move shifts it. handle drives everything: it fetches the owner's
 * value on the first event and manages focus for inputs that need it. It also forwards events to
 * the drop-down and ends typing on outside presses, then hands key characters to on_key. An edit
 * turns a valid state back to neutral, and the owner's verdict or a list choice sets valid or
 * invalid.
 */
#pragma once

#include "gui/area.h"
#include "gui/descriptors.h"
#include "gui/font.h"
#include "gui/input_style.h"
#include "gui/palette.h"
#include "gui/text_request.h"
#include "gui/text_view.h"
#include "gui/utf8.h"
#include "gui/widget_geometry.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Validation state of a text input: the box's tint.
enum Input_state : int {
    input_neutral = 0, // not yet judged, or edited since
    input_valid = 1,
    input_invalid = 2,
};

// A one-line labelled input. The owner decides what is valid; in list mode the owner also
// computes the drop-down's choices from the typed text.
template <class T> class Text_input : public Area {
  public:
    // Holds an Input_state value and picks the box fill in draw.
    int state = input_neutral; // Input_state
    // Otherwise the value the owner last confirmed; while the text equals it, an edit leaves a
    // valid state valid.
    std::string last_value;    // list mode: "\r\b" when the owner has no value
    ALLEGRO_COLOR valid_colour;
    ALLEGRO_COLOR invalid_colour;
    Text_callback<T> text_callback = nullptr;
    List_callback<T> list_callback = nullptr;
    T* owner = nullptr;
    // Created only in list mode and null otherwise; every use sits behind list_mode, list_open or
    // a null check.
    std::unique_ptr<Text_view<Text_input<T>>> drop_down;
    // The drop-down's own focus slot, -1 while it holds no press; handle passes its address so
    // presses on the list never touch the shared focus.
    int drop_down_focus = -1;
    // Set by on_list_choice during an event forwarded to the drop-down; handle reads it right
    // after to close the list.
    bool chosen = false;
    // When false, the input is always editing and key characters reach it without the focus.
    bool needs_focus = false;
    // When false, Enter clears the text after sending it to the owner.
    bool keep_text = false;
    bool list_mode = false;
    bool list_open = false;
    std::string text;
    std::string label;
    int id = -1;
    Input_style style;
    double caret_width = 0.12;
    // Zero in text mode. In list mode it equals the margin and serves as the drop-down's distance
    // below the input and the width of the frame around it.
    double list_gap = 0.0;
    std::string font_file;
    ALLEGRO_FONT* font = nullptr;
    double box_x1 = 0.0;
    double box_y1 = 0.0;
    double box_x2 = 0.0;
    double box_y2 = 0.0;
    bool editing = false;
    bool fetched = false;
    // The destructor sends the owner a remove request only when this is set.
    bool notify_on_destroy = false;

    // Passes y1 as y2 because the height is known only after the font is loaded.
    Text_input(double x1, double y1, double x2, std::string font_file, const Input_descriptor<T>& descriptor,
               const Input_style& style, bool needs_focus, bool keep_text)
        : Area(x1, y1, x2, y1, true), text_callback(descriptor.text_callback), owner(descriptor.owner),
          needs_focus(needs_focus), keep_text(keep_text), label(descriptor.label), id(descriptor.id),
          style(style), font_file(std::move(font_file)) {
        valid_colour = to_colour(palette::valid);
        invalid_colour = to_colour(palette::invalid);
        font = load_widget_font(this->font_file, style.font_size);
        double lh = line_height(font);
        double w = text_width(font, label);
        // Height is one line plus a margin above and below: margin 4 and a 20 px line give 28 px.
        y2 = y1 + 2.0 * style.margin + lh;
        // The box starts two margins after the label, and reaches box_border past the margin at
        // top and bottom.
        box_x1 = x1 + 2.0 * style.margin + w;
        box_y1 = y1 + style.margin - style.box_border;
        box_x2 = x2 - style.margin;
        box_y2 = y2 - style.margin + style.box_border;
        // List mode needs a list callback and no text callback; with both set, the input works in
        // text mode.
        if (!text_callback && descriptor.list_callback) {
            list_mode = true;
            list_callback = descriptor.list_callback;
            list_gap = style.margin;
            // The drop-down's left edge lines up with the inside of the box border, one gap below
            // the input; it starts empty and refresh_list fills it.
            double lx1 = box_x1 + style.box_border;
            double ly1 = y2 + list_gap;
            drop_down = std::make_unique<Text_view<Text_input<T>>>(
                lx1, ly1, lx1 + descriptor.list_width, ly1 + descriptor.list_height, true,
                std::vector<std::string>{}, 0.0, 0.0, to_colour(palette::white), descriptor.list_height,
                &Text_input::on_list_choice, this, id);
        } else {
            // A list input starts out not editing; a text input that needs no focus is editing
            // from the start.
            editing = !needs_focus;
        }
    }

    ~Text_input() override {
        if (notify_on_destroy) {
            if (list_mode) {
                std::vector<std::string> items;
                bool replace = false;
                // Both modes tell the owner to forget the value: list mode with item_remove, text
                // mode with request_remove.
                list_callback(owner, id, &items, item_remove, &replace);
            } else if (text_callback) {
                std::string io = request_remove;
                text_callback(owner, id, &io);
            }
        }
        if (font)
            al_destroy_font(font);
    }

    // Asks the owner for the current value.
    void fetch() {
        if (list_mode) {
            std::vector<std::string> items;
            // An empty reply means the owner has no value; storing no_list_value stops leave from
            // treating the text as confirmed.
            bool replace = true;
            list_callback(owner, id, &items, item_query, &replace);
            if (items.empty()) {
                last_value = no_list_value;
            } else {
                text = items[0];
                last_value = text;
                state = input_valid;
            }
            return;
        }
        text = request_query;
        if (text_callback)
            text_callback(owner, id, &text);
        // An owner that leaves the query string untouched has no value, and the text is cleared;
        // any other reply becomes the confirmed value.
        if (text == request_query) {
            text.clear();
        } else {
            last_value = text;
            state = input_valid;
        }
    }

    // Ends the editing without a word to the owner: the input is no longer shown.
    void stop_editing() {
        // An input that is always editing stays so; only the list and choice state are reset.
        if (needs_focus)
            editing = false;
        list_open = false;
        chosen = false;
        drop_down_focus = -1;
    }

    // Asks the owner whether the text is valid; any reply but "valid" marks it invalid.
    void validate() {
        if (list_mode) {
            // List mode never asks the owner: a neutral state becomes valid only while the text
            // still equals the last fetched or chosen value; valid and invalid are kept.
            if (state == input_neutral)
                state = text == last_value ? input_valid : input_invalid;
            return;
        }
        if (ask_validation() == reply_valid) {
            last_value = text;
            state = input_valid;
        } else {
            state = input_invalid;
        }
    }

    void on_key(ALLEGRO_DISPLAY* display, int code, int* focus, int own_index, int key) {
        // Only key-character events, and only while this input holds the focus or needs none.
        if (code != input_key_char || !(*focus == own_index || !needs_focus))
            return;
        int character = key_character(key);
        char letter = key_letter(key);
        // Enter in text mode validates, then sends the text to the owner whatever the verdict; a
        // reply other than the two known ones leaves the state neutral.
        if (!list_mode && character == '\r' && letter == 'n') {
            if (needs_focus) {
                editing = false;
                *focus = -1;
            }
            std::string reply = ask_validation();
            if (reply == reply_valid) {
                last_value = text;
                state = input_valid;
            } else {
                state = reply == reply_invalid ? input_invalid : input_neutral;
            }
            if (text_callback)
                text_callback(owner, id, &text);
            if (!keep_text)
                text.clear();
        } else if (!list_mode && character == '\t' && letter == 'n') {
            // Tab sends the text with the id negated, so the owner can tell completion apart from
            // Enter and change the text in place.
            if (text_callback)
                text_callback(owner, -id, &text);
        } else if (character == '\b' && letter == 'n') {
            // Removes one whole UTF-8 character, not one byte.
            utf8_pop_back(text);
        } else if (is_copy_key(key)) {
            if (display)
                al_set_clipboard_text(display, text.c_str());
        } else if (is_paste_key(key)) {
            if (display) {
                char* pasted = al_get_clipboard_text(display);
                if (pasted) {
                    // The clipboard text is appended as it is, unlike typed characters, which are
                    // limited to printable ASCII.
                    text += pasted;
                    al_free(pasted);
                }
            }
        } else if (character >= ' ' && character <= '~') {
            text += static_cast<char>(character);
        }
        // In list mode every key character that gets this far, even one that changed nothing,
        // filters the drop-down again.
        if (list_mode)
            refresh_list();
        // An edit turns valid back to neutral, but invalid stays until the owner judges again;
        // text equal to last_value keeps its state.
        if (state != input_invalid && text != last_value)
            state = input_neutral;
    }

    // The drop-down's item callback: hands the choice to the owner; the next event closes the input.
    static void on_list_choice(Text_input* input, int id, std::vector<std::string>* items, int item,
                               bool* replace) {
        // Forwarded with the clicked row as item. The owner puts the chosen value first, and it
        // becomes both the text and the confirmed value. If the reply is empty, the typed text
        // stays yet still counts as chosen and valid.
        input->list_callback(input->owner, id, items, item, replace);
        input->chosen = true;
        input->state = input_valid;
        if (!items->empty())
            input->text = (*items)[0];
        input->last_value = input->text;
    }

    void move(double dx, double dy) {
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
        box_x1 += dx;
        box_x2 += dx;
        box_y1 += dy;
        box_y2 += dy;
        // The drop-down keeps its size and moves by the same amount.
        if (drop_down)
            drop_down->set_rect(drop_down->x1 + dx, drop_down->y1 + dy, drop_down->x2 + dx,
                                drop_down->y2 + dy);
    }

    // Does nothing: the layout is fixed at construction, and only move shifts it.
    void set_rect(double, double, double, double) override {}

    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        // The owner is first asked for the value when the first event arrives, not at
        // construction.
        if (!fetched) {
            fetch();
            fetched = true;
        }
        // Fits the open list to the display width without shortening it; draw does the shortening.
        if (list_open)
            place_list(display, false);
        if (needs_focus) {
            // A left press in the box while nobody holds the focus starts editing; other events in
            // the box fall through to on_key.
            if (in_box(x, y) && *focus == -1) {
                if (code == input_left_down) {
                    editing = true;
                    *focus = own_index;
                    if (list_mode)
                        refresh_list();
                    return handle_used;
                }
            } else if (*focus == own_index) {
                // The drop-down gets its own focus slot and index 1, so its press tracking never
                // clashes with the shared focus.
                if (list_mode)
                    drop_down->handle(display, code, x, y, dz, &drop_down_focus, press_kind, 1, key);
                // A choice made during that forwarded event closes the list, ends editing and
                // frees the focus.
                if (chosen) {
                    list_open = false;
                    editing = false;
                    chosen = false;
                    *focus = -1;
                } else if (drop_down_focus == -1 && ends_typing(code, x, y)) {
                    leave();
                    *focus = -1;
                }
            }
        }
        // Key characters reach on_key whether or not a branch above ran; only the press that
        // starts editing returns used.
        on_key(display, code, focus, own_index, key);
        return handle_unused;
    }

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        // With drawing set, place_list may also shorten the list to the display height.
        if (list_open)
            place_list(display, true);
        draw_frame();
        double lh = line_height(font);
        draw_label(font, editing ? style.label_colour_editing : style.label_colour, x1 + style.margin,
                   y1 + style.margin, label);
        ALLEGRO_COLOR fill = state == input_valid     ? valid_colour
                             : state == input_invalid ? invalid_colour
                                                      : style.box_fill;
        // The box is rounded only when the border fits inside the radius; the fill's radius is the
        // radius less the border, so radius 6 and border 2 give 4.
        bool round_box = style.box_border <= style.box_radius;
        if (round_box) {
            double r = style.box_radius - style.box_border;
            al_draw_filled_rounded_rectangle(box_x1, box_y1, box_x2, box_y2, r, r, fill);
        } else {
            al_draw_filled_rectangle(box_x1, box_y1, box_x2, box_y2, fill);
        }
        // Text starts after the larger of border and radius, and room is the box width less that
        // inset on both sides.
        double inset = std::max(style.box_border, style.box_radius);
        double room = box_x2 - box_x1 - 2.0 * inset;
        double width = text_width(font, text);
        if (width < room) {
            draw_label(font, style.text_colour, box_x1 + inset, y1 + style.margin, text);
        } else if (font) {
            // Show the end of a long text; stay inside whatever clipping our container set.
            Clip found;
            al_get_clipping_rectangle(&found.x, &found.y, &found.w, &found.h);
            // Clips to the text room inside the caller's clip and right-aligns the text so its end
            // shows, then restores the caller's clip.
            Clip wanted{static_cast<int>(box_x1 + inset), static_cast<int>(box_y1), static_cast<int>(room),
                        static_cast<int>(box_y2 - box_y1)};
            Clip both = intersect_clip(found, wanted);
            al_set_clipping_rectangle(both.x, both.y, both.w, both.h);
            al_draw_text(font, style.text_colour, box_x2 - inset, y1 + style.margin, ALLEGRO_ALIGN_RIGHT,
                         text.c_str());
            al_set_clipping_rectangle(found.x, found.y, found.w, found.h);
        }
        if (editing) {
            // The caret sits after the text, or at the right end of the room once the text
            // overflows; it is caret_width line heights wide, so 0.12 x 20 px gives 2.4 px.
            double cx = box_x1 + inset + std::min(width, room);
            double cy = (box_y1 + box_y2) / 2.0 - lh / 2.0;
            al_draw_filled_rectangle(cx, cy, cx + caret_width * lh, cy + lh, style.caret_colour);
        }
        ALLEGRO_COLOR outline = editing ? style.frame_colour : style.frame_colour_editing;
        if (round_box)
            al_draw_rounded_rectangle(box_x1, box_y1, box_x2, box_y2, style.box_radius, style.box_radius,
                                      outline, style.box_border);
        else
            al_draw_rectangle(box_x1, box_y1, box_x2, box_y2, outline, style.box_border);
        // The drop-down is drawn last, so it lies over the surround that draw_frame painted.
        if (list_open)
            drop_down->draw(display);
    }

    double needed_width() override { return x2 - x1; }
    double needed_height() override { return y2 - y1; }

    // While the input has the keys, a press here stays with it: in the box the typing goes on, on
    // the open drop-down (its surround included) a choice is picked or the typing ends. A press
    // anywhere else ends the typing and is for what lies under it.
    bool owns_press(double x, double y) const { return in_box(x, y) || on_drop_down(x, y); }

  private:
    bool in_box(double x, double y) const { return box_x1 <= x && x <= box_x2 && box_y1 <= y && y <= box_y2; }

    bool on_drop_down(double x, double y) const {
        if (!list_open || !drop_down)
            return false;
        // Covers the gap around the list and everything from the input's bottom edge down, so a
        // press between the input and the list counts as on it.
        return drop_down->x1 - list_gap <= x && x <= drop_down->x2 + list_gap && y2 <= y &&
               y <= drop_down->y2 + list_gap;
    }

    // A left press off the box ends the typing, as one on the drop-down away from its choices does;
    // a right press ends it only where the input does not own it.
    bool ends_typing(int code, double x, double y) const {
        if (code == input_left_down)
            return !in_box(x, y);
        return code == input_right_down && !owns_press(x, y);
    }

    std::string ask_validation() {
        // Sends the validate mark plus the text. With no callback the string comes back unchanged
        // and matches neither reply, so validate marks it invalid and Enter or leave leave it
        // neutral.
        std::string io = request_validate_mark + text;
        if (text_callback)
            text_callback(owner, id, &io);
        return io;
    }

    // A press away from the box and the choices ends editing.
    void leave() {
        if (list_mode) {
            // A list input turns valid only if the owner has a value and the text still equals it;
            // otherwise the state is kept.
            if (last_value != no_list_value && text == last_value)
                state = input_valid;
            list_open = false;
        } else {
            // Leaving in text mode only validates; unlike Enter it sends no commit and keeps the
            // text.
            std::string reply = ask_validation();
            state = reply == reply_valid     ? input_valid
                    : reply == reply_invalid ? input_invalid
                                             : input_neutral;
        }
        editing = false;
    }

    void refresh_list() {
        std::vector<std::string> items;
        // The typed text goes in as the single item, or nothing when it is empty, and the owner
        // replaces the items with the rows to show.
        if (!text.empty())
            items.push_back(text);
        bool replace = false;
        list_callback(owner, id, &items, item_filter, &replace);
        drop_down->set_text(items);
        // The list opens only when the new rows take some height, so an empty reply closes it.
        list_open = drop_down->content->body_height > 0.0;
    }

    void place_list(ALLEGRO_DISPLAY* display, bool drawing) {
        if (!drop_down || !display)
            return;
        Rect now{drop_down->x1, drop_down->y1, drop_down->x2, drop_down->y2};
        Rect placed = place_drop_down(now, box_x1 + style.box_border, al_get_display_width(display),
                                      drop_down->scroll->x2 - drop_down->scroll->x1);
        // A max_height of -1 turns shortening off; otherwise drawing shortens the list row by row
        // to fit the display height.
        if (drawing && drop_down->max_height != -1.0)
            placed =
                shorten_drop_down(placed, al_get_display_height(display), drop_down->content->row_height());
        if (placed.x1 != now.x1 || placed.y1 != now.y1 || placed.x2 != now.x2 || placed.y2 != now.y2)
            drop_down->set_rect(placed.x1, placed.y1, placed.x2, placed.y2);
    }

    void draw_frame() {
        ALLEGRO_COLOR f = editing ? style.frame_colour_editing : style.frame_colour;
        ALLEGRO_COLOR in = editing ? style.frame_fill_editing : style.frame_fill;
        double fw = style.frame_width;
        double r = style.frame_radius;
        // A radius below the frame width gives square corners: the frame colour fills the whole
        // rectangle, the fill colour covers all but an fw-wide border, and the drop-down gets no
        // surround.
        if (r < fw) {
            al_draw_filled_rectangle(x1, y1, x2, y2, f);
            al_draw_filled_rectangle(x1 + fw, y1 + fw, x2 - fw, y2 - fw, in);
            return;
        }
        double g = list_gap;
        double d1 = 0, e1 = 0, d2 = 0, e2 = 0;
        // The drop-down's edges are read only while it is open; otherwise the zeros go unused.
        if (list_open) {
            d1 = drop_down->x1;
            e1 = drop_down->y1;
            d2 = drop_down->x2;
            e2 = drop_down->y2;
        }
        al_draw_filled_rounded_rectangle(x1, y1, x2, y2, r, r, f);
        if (list_open) {
            // With the list open, the frame goes on into a rounded surround list_gap wider than
            // the list; a bridge across the joint, kept within the input's width, fills the
            // corners the two rounded shapes leave.
            al_draw_filled_rectangle(std::max(x1, d1 - g), y2 - r, std::min(x2, d2 + g), y2 + r, f);
            al_draw_filled_rounded_rectangle(d1 - g, y2, d2 + g, e2 + g, r, r, f);
        }
        // The fills come after all the frame colour, inset by fw with radius r - fw, so r 8 and fw
        // 2 give radius 6.
        al_draw_filled_rounded_rectangle(x1 + fw, y1 + fw, x2 - fw, y2 - fw, r - fw, r - fw, in);
        if (list_open) {
            al_draw_filled_rounded_rectangle(d1 - g + fw, y2 + fw, d2 + g - fw, e2 + g - fw, r - fw, r - fw,
                                             in);
            // The inner bridge runs from r above the input's bottom to just past the list's top,
            // covering the frame between the two interiors so the input and the list share one
            // outline.
            al_draw_filled_rectangle(std::max(x1, d1 - g) + fw, y2 - r, std::min(x2, d2 + g) - fw,
                                     e1 - g + r + fw, in);
        }
    }
};
