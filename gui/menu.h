/*
 * Builds a fixed column of Button entries from item descriptors, sized to the widest label, and
 * routes input events to them. The constructor measures labels with a temporarily loaded font,
 * stacks one row per item, and ticks the first toggle while telling its owner. handle offers each
 * event to the entries in order, and keeps routing to an entry that answered handle_held until it
 * answers anything else. After a used event it closes every other open branch and unticks the
 * other toggles. close_submenus walks down the open chain so a parent can collapse everything
 * below it.
 */
#pragma once

#include "gui/area.h"
#include "gui/button.h"
#include "gui/descriptors.h"
#include "gui/font.h"
#include "gui/palette.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <string>
#include <vector>

// Drop-down column of entries opened by a submenu opener or a menu-bar opener.
template <class T> class Menu : public Area {
  public:
    // Owned by the menu: created with new in the constructor and deleted in the destructor; handle
    // reads its size again after each callback.
    std::vector<Button<T>*> entries;
    double border_width = 0.0; // a one-pixel outline
    double margin = 10.0;
    double font_size = 20.0;
    double corner_radius = 0.0;
    std::string font_file = "arial.ttf";
    ALLEGRO_COLOR fill, fill_active;
    ALLEGRO_COLOR border, border_active;
    ALLEGRO_COLOR text, text_active;
    ALLEGRO_COLOR mark;
    int held_entry = -1; // the entry that last answered 15

    Menu(const std::vector<Item_descriptor<T>>& items, double x, double y)
        : fill(to_colour(palette::menu_fill)), fill_active(to_colour(palette::menu_fill_active)),
          border(to_colour(palette::menu_border)), border_active(to_colour(palette::menu_border_active)),
          text(to_colour(palette::control_label)), text_active(to_colour(palette::control_label_active)),
          mark(to_colour(palette::menu_mark)) {
        ALLEGRO_FONT* font = load_widget_font(font_file, font_size);
        const double lh = line_height(font);
        double widest = 0.0;
        for (const auto& item : items)
            widest = std::max(widest, text_width(font, item.label));
        // The font serves only for measuring; each Button is given the file and size and handles
        // its own text.
        if (font)
            al_destroy_font(font);
        // Each row is the text line plus a margin above and below: with margin 10 and a 20-pixel
        // line, rows are 40 high, so three items make the menu 120 high.
        const double row = 2.0 * margin + lh;
        x1 = x;
        y1 = y;
        // For a widest label of 80 with margin 10 and line height 20, the menu is 80 + 40 + 40 =
        // 160 wide.
        x2 = x + widest + 4.0 * margin + 2.0 * lh;
        y2 = y + items.size() * row;
        bool toggle_seen = false;
        for (size_t i = 0; i < items.size(); ++i) {
            auto* entry = new Button<T>(x1, y + i * row, x2, y + (i + 1) * row, font_size, font_file,
                                        items[i], border_width, margin, corner_radius, fill, fill_active,
                                        border, border_active, text, text_active, mark);
            if (entry->kind == button_toggle && !toggle_seen) {
                // The first toggle is the group's starting choice; its owner hears of it once.
                toggle_seen = true;
                entry->ticked = true;
                if (entry->owner && entry->callback) {
                    std::string reply;
                    // The reply is not read.
                    entry->callback(entry->owner, entry->id, &reply);
                }
            }
            entries.push_back(entry);
        }
    }

    ~Menu() override {
        for (Button<T>* entry : entries)
            delete entry;
    }

    // Makes every active entry inactive, and so on down the open branch.
    void close_submenus() {
        for (Button<T>* entry : entries) {
            if (!entry->active)
                continue;
            entry->active = false;
            if (entry->menu)
                entry->menu->close_submenus();
        }
    }

    // Does nothing: a menu keeps the rectangle its constructor laid out.
    void set_rect(double, double, double, double) override {}

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        al_draw_rectangle(x1, y1, x2, y2, border, border_width);
        for (Button<T>* entry : entries)
            entry->draw(display);
    }

    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        // While an entry holds the input, every event goes only to it and the menu reports it
        // used; once the entry answers anything but handle_held, the hold ends.
        if (held_entry >= 0 && held_entry < static_cast<int>(entries.size())) {
            if (entries[held_entry]->handle(display, code, x, y, dz, focus, press_kind, own_index, key) !=
                handle_held)
                held_entry = -1;
            return handle_used;
        }
        // Entries are reached by index so the size check after a callback stays meaningful; the
        // first entry to use the event ends the search.
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const int result = entries[i]->handle(display, code, x, y, dz, focus, press_kind, own_index, key);
            if (result == handle_held) {
                held_entry = i;
                return handle_used;
            }
            if (result != handle_used)
                continue;
            // The entry's callback may have rebuilt this menu.
            if (i >= static_cast<int>(entries.size()))
                return handle_used;
            // Exactly one branch of a menu tree stays open.
            for (int j = 0; j < static_cast<int>(entries.size()); ++j) {
                if (j == i || !entries[j]->active)
                    continue;
                entries[j]->active = false;
                if (entries[j]->menu)
                    entries[j]->menu->close_submenus();
            }
            // The toggles of one menu form one group of choices.
            if (entries[i]->kind == button_toggle && entries[i]->ticked && code == input_left_up)
                for (int j = 0; j < static_cast<int>(entries.size()); ++j)
                    if (j != i)
                        entries[j]->ticked = false;
            return handle_used;
        }
        // No entry used the event, so the caller may offer it elsewhere.
        return handle_unused;
    }

    double needed_width() override { return x2 - x1; }
    double needed_height() override { return y2 - y1; }
};
