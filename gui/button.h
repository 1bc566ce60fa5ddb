/*
 * Declares one widget template that acts as a push button, menu entry, toggle, colour picker,
 * submenu opener or menu-bar opener, chosen by the kind taken from an Item_descriptor. Both
 * constructors set the geometry and colours, then call build. build copies the descriptor's
 * fields, loads the font if it is missing, creates the owned Menu for the two opener kinds and
 * builds the picker for kind 3. handle sends each event to handle_push, handle_picker or
 * handle_entry according to kind. A push button holds the container's focus from its press to its
 * release and calls callback(owner, id, &reply) on a release inside it. Menu<T> is only
 * forward-declared here; its definition and the picker's come from the headers included after the
 * class.
 */
#pragma once

#include "gui/area.h"
#include "gui/colour_key.h"
#include "gui/descriptors.h"
#include "gui/font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <memory>
#include <string>
#include <utility>

template <class T> class Menu;

// What a colour picker (kind 3) is doing. The held states double as the focus index of its own
// buttons, which give the focus back as -1.
enum Picker_state : int {
    picker_idle = -1,
    picker_unconfirmed = 0, // changed, awaiting Pick, Reset, Default or a press outside
    picker_square = 1,      // dragging in the whiteness/blackness square
    picker_strip = 2,       // dragging on the hue strip
    picker_pick_held = 3,
    picker_reset_held = 4,
    picker_default_held = 5,
};

// Push button, menu entry, toggle, colour picker, submenu opener or menu-bar opener, by kind.
// Kinds 4 and 5 own the menu they open; kind 3 owns its popup (see gui/button_picker.h).
template <class T> class Button : public Area {
  public:
    int kind = button_push;
    // Called as callback(owner, id, &reply), and only when both owner and callback are set.
    Button_callback<T> callback = nullptr;
    T* owner = nullptr;
    // Created only by build, and only for the submenu and bar-opener kinds.
    std::unique_ptr<Menu<T>> menu;
    std::string label;
    int id = -1;
    double border_width = 0.0;
    double corner_radius = 0.0;
    ALLEGRO_COLOR fill{}, fill_active{};
    ALLEGRO_COLOR border{}, border_active{};
    ALLEGRO_COLOR text{}, text_active{};
    // Colours the toggle's tick and the submenu arrow. The auto-size constructor sets it to the
    // text colour.
    ALLEGRO_COLOR mark{};

    // Colour picker (kind 3) only.
    ALLEGRO_COLOR default_colour{}, opening_colour{}, current_colour{};
    double square_size = 255.0;
    double strip_width = 20.0;
    std::unique_ptr<Button<T>> pick_button;
    std::unique_ptr<Button<T>> reset_button;
    std::unique_ptr<Button<T>> default_button;
    ALLEGRO_BITMAP* hue_strip = nullptr;
    double hue = -1.0, whiteness = -1.0, blackness = -1.0;
    // Holds a Picker_state value.
    int picker_state = picker_idle; // Picker_state

    double margin = 0.0;
    double font_size = 0.0;
    std::string font_file;
    // Loaded by the constructor or by build, and destroyed by the destructor.
    ALLEGRO_FONT* font = nullptr;
    // Set by a press or by hovering over an entry. It selects the active colours and is what makes
    // the owned menu drawn.
    bool active = false;
    bool ticked = false;

    // Rectangle form; a submenu opener's menu opens to the right.
    Button(double x1, double y1, double x2, double y2, double font_size, std::string font_file,
           Item_descriptor<T> descriptor, double border_width, double margin, double corner_radius,
           ALLEGRO_COLOR fill, ALLEGRO_COLOR fill_active, ALLEGRO_COLOR border, ALLEGRO_COLOR border_active,
           ALLEGRO_COLOR text, ALLEGRO_COLOR text_active, ALLEGRO_COLOR mark)
        : Area(x1, y1, x2, y2), border_width(border_width), corner_radius(corner_radius), fill(fill),
          fill_active(fill_active), border(border), border_active(border_active), text(text),
          text_active(text_active), mark(mark), margin(margin), font_size(font_size),
          font_file(std::move(font_file)) {
        // build must run after the member initialisers, because it reads font_file, font_size and
        // the final rectangle.
        build(std::move(descriptor));
    }

    // Auto-size form: as large as the label plus the margins; a menu-bar opener's menu opens below.
    Button(double x, double y, double font_size, std::string font_file, Item_descriptor<T> descriptor,
           double border_width, double margin, double corner_radius, ALLEGRO_COLOR fill,
           ALLEGRO_COLOR fill_active, ALLEGRO_COLOR border, ALLEGRO_COLOR border_active, ALLEGRO_COLOR text,
           ALLEGRO_COLOR text_active)
        : Area(x, y, x, y), border_width(border_width), corner_radius(corner_radius), fill(fill),
          fill_active(fill_active), border(border), border_active(border_active), text(text),
          text_active(text_active), mark(text), margin(margin), font_size(font_size),
          font_file(std::move(font_file)) {
        // The font is loaded before build here because the size depends on it; build then sees a
        // non-null font and does not load it again. For example, a label 60 wide with a margin of
        // 4 gives x2 = x + 68.
        font = load_widget_font(this->font_file, font_size);
        x2 = x + text_width(font, descriptor.label) + 2.0 * margin;
        y2 = y + line_height(font) + 2.0 * margin;
        build(std::move(descriptor));
    }

    // Frees the font and the hue strip; the owned menu and picker buttons free themselves.
    ~Button() override;

    // Shifts the button and its whole menu tree (not a picker's own buttons).
    void move(double dx, double dy);

    // Position is fixed at construction and changed only through move, so layout calls have no
    // effect.
    void set_rect(double, double, double, double) override {}
    void draw(ALLEGRO_DISPLAY* display) override;
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override;
    double needed_width() override { return x2 - x1; }
    double needed_height() override { return y2 - y1; }

    // Colour picker.
    void colour_to_hwb();
    void send_colour();
    // Whether the point is on the entry or inside its open popup.
    bool in_picker_area(double x, double y) const;
    double popup_height() const;

  private:
    void build(Item_descriptor<T> descriptor);
    void build_picker();
    void draw_picker(ALLEGRO_DISPLAY* display);
    int handle_push(int code, double x, double y, int* focus, int own_index);
    int handle_entry(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus,
                     int* press_kind, int own_index, int key);
    int handle_picker(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* press_kind,
                      int key);
    void pick_from_square(double x, double y);
    void pick_from_strip(double y);
};

template <class T> void Button<T>::build(Item_descriptor<T> descriptor) {
    kind = descriptor.kind;
    callback = descriptor.callback;
    owner = descriptor.owner;
    label = std::move(descriptor.label);
    id = descriptor.id;
    if (!font)
        font = load_widget_font(font_file, font_size);
    // A submenu opens at (x2, y1), beside the button's right edge; a bar opener's menu opens at
    // (x1, y2), below it. The auto-size form sets x2 and y2 before calling build, so the menu
    // starts at the final edges.
    if (kind == button_submenu)
        menu = std::make_unique<Menu<T>>(descriptor.children, x2, y1);
    else if (kind == button_bar_opener)
        menu = std::make_unique<Menu<T>>(descriptor.children, x1, y2);
    else if (kind == button_colour)
        build_picker();
}

template <class T> Button<T>::~Button() {
    if (font)
        al_destroy_font(font);
    if (hue_strip)
        al_destroy_bitmap(hue_strip);
}

template <class T> void Button<T>::move(double dx, double dy) {
    x1 += dx;
    x2 += dx;
    y1 += dy;
    y2 += dy;
    if (!menu)
        return;
    menu->x1 += dx;
    menu->x2 += dx;
    menu->y1 += dy;
    menu->y2 += dy;
    // Each entry's move shifts its own menu in turn, so every nested level follows.
    for (auto& entry : menu->entries)
        entry->move(dx, dy);
}

template <class T> void Button<T>::draw(ALLEGRO_DISPLAY* display) {
    if (!target_back_buffer(display))
        return;
    const double p = margin, bw = border_width, r = corner_radius;
    const double lh = line_height(font);
    // The border is drawn as a full shape in the border colour, and the fill is drawn over it
    // inset by bw, which leaves a ring bw wide. With r >= bw the inner radius r - bw is never
    // negative; for example bw 2 and r 5 give an inner radius of 3.
    if (r >= bw) {
        al_draw_filled_rounded_rectangle(x1, y1, x2, y2, r, r, active ? border_active : border);
        al_draw_filled_rounded_rectangle(x1 + bw, y1 + bw, x2 - bw, y2 - bw, r - bw, r - bw,
                                         active ? fill_active : fill);
    } else {
        al_draw_filled_rectangle(x1, y1, x2, y2, active ? border_active : border);
        al_draw_filled_rectangle(x1 + bw, y1 + bw, x2 - bw, y2 - bw, active ? fill_active : fill);
    }
    // Entries keep a square of the line height free at the left for marks.
    const double text_x = (kind == button_push || kind == button_bar_opener) ? x1 + p : x1 + 2.0 * p + lh;
    draw_label(font, active ? text_active : text, text_x, y1 + p, label);
    if (kind == button_toggle && ticked) {
        // The tick is a four-vertex polygon inside the line-height square at the left. q = 0.38 *
        // lh, so a line height of 20 gives q = 7.6.
        const float o = x1 + p, m = y1 + p, q = 0.38 * lh;
        const float points[] = {o,
                                m + q,
                                o + q,
                                static_cast<float>(m + lh),
                                static_cast<float>(o + lh),
                                m,
                                o + q,
                                static_cast<float>(m + 0.62 * lh)};
        al_draw_filled_polygon(points, 4, mark);
    } else if (kind == button_colour) {
        draw_picker(display);
    } else if (kind == button_submenu) {
        // A triangle pointing right, inset by the margin from the right edge, centred on the
        // button's vertical middle.
        al_draw_filled_triangle(x2 - p - 0.81 * lh, y1 + p + 0.19 * lh, x2 - p - 0.81 * lh,
                                y2 - p - 0.19 * lh, x2 - p - 0.19 * lh, (y1 + y2) / 2.0, mark);
    }
    // The menu is drawn after the button, so it appears on top, and only while the button is
    // active.
    if (active && menu)
        menu->draw(display);
}

template <class T>
int Button<T>::handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus,
                      int* press_kind, int own_index, int key) {
    switch (kind) {
    case button_push:
        return handle_push(code, x, y, focus, own_index);
    case button_colour:
        return handle_picker(display, code, x, y, dz, press_kind, key);
    default:
        // This covers the entry, toggle, submenu-opener and bar-opener kinds.
        return handle_entry(display, code, x, y, dz, focus, press_kind, own_index, key);
    }
}

template <class T> int Button<T>::handle_push(int code, double x, double y, int* focus, int own_index) {
    // A press counts only when no sibling holds the focus, that is when the focus is -1. Otherwise
    // the press falls through to the siblings.
    if (code == input_left_down && inside(x, y)) {
        if (*focus != -1)
            return handle_unused;
        *focus = own_index;
        active = true;
        return handle_used;
    }
    // Only the button that took the focus reacts to the release. Releasing outside it still frees
    // the focus and clears active, but it runs no callback and returns handle_unused. The reply
    // string is thrown away.
    if (code == input_left_up && *focus == own_index) {
        *focus = -1;
        active = false;
        if (!inside(x, y))
            return handle_unused;
        if (owner && callback) {
            std::string reply;
            callback(owner, id, &reply);
        }
        return handle_clicked;
    }
    return handle_unused;
}

template <class T>
int Button<T>::handle_entry(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus,
                            int* press_kind, int own_index, int key) {
    // When the pointer is outside, the event goes to the open menu if there is one. active is not
    // cleared on this path.
    if (!inside(x, y)) {
        if (active && menu)
            return menu->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
        return handle_unused;
    }
    active = true;
    // The move is passed to the menu first. Any result other than handle_used means no deeper
    // entry took it, so the levels below close.
    if (code == input_mouse_moved && menu) {
        // Back on the opener: the deeper levels collapse.
        if (menu->handle(display, code, x, y, dz, focus, press_kind, own_index, key) != handle_used)
            menu->close_submenus();
    } else if (code == input_left_up && (kind == button_entry || kind == button_toggle)) {
        // Only a plain entry frees the focus; a toggle leaves the focus as it is.
        if (kind == button_entry)
            *focus = -1;
        std::string reply;
        if (owner && callback)
            callback(owner, id, &reply);
        // This path only ever sets ticked and never clears it. A reply of "BLOCK" leaves ticked as
        // it was.
        if (kind == button_toggle && reply != "BLOCK")
            ticked = true;
    }
    // Every event inside the entry is reported as used, even one that changed nothing, so dispatch
    // stops here.
    return handle_used;
}

#include "gui/button_picker.h"
#include "gui/menu.h"
