#pragma once

#include "gui/area.h"
#include "gui/button.h"
#include "gui/descriptors.h"
#include "gui/font.h"
#include "gui/input_list.h"
#include "gui/input_style.h"
#include "gui/palette.h"
#include "gui/scroll.h"
#include "gui/text_input.h"
#include "gui/widget_geometry.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A scrollable form under a title band: rows of push buttons, text inputs and editable tables.
// Children are numbered buttons first, then inputs, then tables.
template <class T> class Input_view : public Area {
  public:
    using Row = std::vector<std::pair<char, int>>;

    int focus = -1;
    double content_height = 0.0;
    double margin_y = 0.0;
    double margin_x = 0.0;
    double scroll_width = 32.0;
    double wheel_step = 20.0;
    double spacing = 10.0;
    std::string title;
    ALLEGRO_FONT* title_font = nullptr;
    double title_font_size = 20.0;
    double line_spacing = 1.5;
    ALLEGRO_COLOR title_colour;
    ALLEGRO_COLOR title_band_colour;
    double font_size = 20.0;
    std::string font_file = "arial.ttf";
    double border_width = 3.0;
    double inner_margin = 10.0;
    double corner_radius = 10.0;
    double input_width = 300.0;
    ALLEGRO_COLOR fill_colour;
    ALLEGRO_COLOR fill_hover_colour;
    ALLEGRO_COLOR border_colour; // also the form's frame
    ALLEGRO_COLOR border_hover_colour;
    ALLEGRO_COLOR label_colour;
    ALLEGRO_COLOR label_hover_colour;
    ALLEGRO_COLOR box_colour;
    ALLEGRO_COLOR text_colour;
    ALLEGRO_COLOR caret_colour;
    std::unique_ptr<Scroll> scroll;
    std::vector<std::unique_ptr<Button<T>>> buttons;
    std::vector<std::unique_ptr<Text_input<T>>> inputs;
    std::vector<std::unique_ptr<Input_list<T>>> lists;
    std::vector<Row> rows; // only 'b', 'i' and 'l' items

    // Refuses (one line on stdout, then an empty form) rows whose first row is empty or that name
    // a descriptor that is missing or out of order.
    Input_view(double x1, double y1, double x2, double y2, bool visible, std::string title,
               Form_descriptor<T> form)
        : Area(x1, y1, x2, y2, visible), title(std::move(title)) {
        title_colour = to_colour(palette::title);
        title_band_colour = to_colour(palette::title_band);
        fill_colour = to_colour(palette::control_fill);
        fill_hover_colour = to_colour(palette::control_fill_active);
        border_colour = to_colour(palette::control_border);
        border_hover_colour = to_colour(palette::control_border);
        label_colour = to_colour(palette::control_label);
        label_hover_colour = to_colour(palette::control_label_active);
        box_colour = to_colour(palette::box);
        text_colour = to_colour(palette::box_text);
        caret_colour = to_colour(palette::caret);
        title_font = load_widget_font(font_file, title_font_size);
        for (const Row& row : form.rows) {
            Row kept;
            for (const auto& item : row)
                if (item.first == 'b' || item.first == 'i' || item.first == 'l')
                    kept.push_back(item);
            rows.push_back(std::move(kept));
        }
        std::string fault = check_rows(form);
        if (!fault.empty()) {
            std::printf("\nError: Form \"%s\" not built: %s!\n\n", this->title.c_str(), fault.c_str());
            rows.clear();
        }
        lay_out(form);
        scroll =
            std::make_unique<Scroll>(x2 - scroll_width - margin_x, y1 + margin_y, x2 - margin_x,
                                     y2 - margin_y, true, shown_fraction(visible_height(), content_height));
    }

    ~Input_view() override {
        if (title_font)
            al_destroy_font(title_font);
    }

    Input_style input_style() const {
        Input_style s;
        s.frame_width = border_width;
        s.frame_radius = corner_radius;
        s.box_border = border_width;
        s.box_radius = corner_radius;
        s.margin = inner_margin;
        s.font_size = font_size;
        s.frame_fill = fill_colour;
        s.frame_fill_editing = fill_hover_colour;
        s.frame_colour = border_colour;
        s.frame_colour_editing = border_colour;
        s.box_fill = box_colour;
        s.label_colour = label_colour;
        s.label_colour_editing = label_hover_colour;
        s.text_colour = text_colour;
        s.caret_colour = caret_colour;
        return s;
    }

    double title_height() const { return line_spacing * title_font_size; }
    double visible_height() const { return (y2 - y1) - 2.0 * margin_y - title_height(); }
    // Top of the content: the first item's top less the spacing.
    double content_top() const {
        if (rows.empty() || rows[0].empty())
            return y1 + margin_y + title_height();
        return item(rows[0][0])->y1 - spacing;
    }
    // How far the content is scrolled up.
    double offset() const { return y1 + margin_y + title_height() - content_top(); }
    // Width that shows the widest row clear of the scroll bar, with the spacing on both sides.
    double content_width() const {
        double right = x1 + margin_x + spacing;
        for (const Row& row : rows)
            for (const auto& named : row)
                right = std::max(right, item(named)->x2);
        return right - x1 + spacing + scroll_width + margin_x;
    }

    // A text field or a table cell of the form has the keys.
    bool typing() const { return focused_input() != nullptr || focused_table() != nullptr; }

    // The text field or table cell that has the keys, or null.
    Text_input<T>* typed_input() const {
        if (Text_input<T>* input = focused_input())
            return input;
        const Input_list<T>* table = focused_table();
        return table ? table->typed_cell() : nullptr;
    }

    // The field or cell being typed into stops, without a word to the owners, and the form lets go
    // of the focus: for a form that is being hidden.
    void stop_typing() {
        if (Text_input<T>* input = focused_input()) {
            input->stop_editing();
            focus = -1;
        } else if (Input_list<T>* table = focused_table()) {
            table->stop_typing();
            focus = -1;
        }
    }

    // Validates every field, all of them even after an invalid one, so all invalid fields turn red.
    bool validate_all() {
        bool all = true;
        for (auto& input : inputs) {
            input->validate();
            all = input->state == input_valid && all;
        }
        for (auto& list : lists) {
            for (std::size_t i = 0; i < list->cells.size(); ++i) {
                list->cells[i]->validate();
                all = list->cells[i]->state == input_valid && all;
            }
        }
        return all;
    }

    // Empties every field and table without telling the owners; the fields ask again at their next
    // event.
    void clear() {
        for (auto& input : inputs) {
            input->text.clear();
            input->last_value.clear();
            input->state = input_neutral;
            input->fetched = false;
            if (input->drop_down)
                input->drop_down->set_text({});
        }
        for (std::size_t i = 0; i < lists.size(); ++i) {
            double before = lists[i]->y2 - lists[i]->y1;
            lists[i]->set_rows(0);
            relayout(before, *lists[i]);
        }
    }

    // Gives the i-th table counts[i] empty rows, then every field asks its owner for its value.
    void set_list_rows(const std::vector<int>& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (i >= lists.size()) {
                std::printf("\nError: Trying to access non-existing list!\n\n");
                continue;
            }
            double before = lists[i]->y2 - lists[i]->y1;
            lists[i]->set_rows(counts[i]);
            relayout(before, *lists[i]);
        }
        for (auto& input : inputs)
            input->fetch();
        for (auto& list : lists)
            list->fetch();
    }

    // After a table may have changed its height: packs the rows, fits the scroll bar and keeps the
    // bottom free of empty space while the content can still scroll.
    void relayout(double old_height, Input_list<T>& table) {
        if (table.y2 - table.y1 == old_height)
            return;
        const double h = pack();
        if (h == content_height)
            return;
        const double v = visible_height();
        scroll->set_fraction(shown_fraction(v, h));
        const double content_bottom = content_top() + h;
        const double gap = (y2 - margin_y) - content_bottom;
        if (h < content_height && gap > 0.0)
            move_items(0.0, std::max(0.0, std::min(gap, offset())));
        set_thumb(offset(), h - v);
        content_height = h;
    }

    // Moves every row to its packed place under the content's top; run before every drawing.
    void repack() { content_height = pack(); }

    // The hidden length below the view is 0 when scrolled to the bottom: the shift then takes all of
    // the growth, and the offset is kept within the content either way.
    void set_rect(double nx1, double ny1, double nx2, double ny2) override {
        const double c = content_height;
        const double v_old = visible_height();
        const double s = offset();
        const double hidden_below = content_top() + c - (y2 - margin_y);
        const double dx = nx1 - x1;
        const double dy = ny1 - y1;
        x1 = nx1;
        y1 = ny1;
        x2 = nx2;
        y2 = ny2;
        const double v_new = visible_height();
        double s_new = s;
        if (1.0 - shown_fraction(v_new, c) < 1.0 - shown_fraction(v_old, c))
            s_new = hidden_below > 0.0 ? s - s * (v_new - v_old) / hidden_below : s - (v_new - v_old);
        s_new = std::clamp(s_new, 0.0, std::max(0.0, c - v_new));
        move_items(dx, dy + (s - s_new));
        scroll->set_rect(x2 - scroll_width - margin_x, y1 + margin_y, x2 - margin_x, y2 - margin_y);
        scroll->update(scroll->y1, scroll->y2, shown_fraction(v_new, c));
        set_thumb(s_new, c - v_new);
    }

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        repack();
        Clip kept;
        al_get_clipping_rectangle(&kept.x, &kept.y, &kept.w, &kept.h);
        Clip own = intersect_clip(kept, Clip{static_cast<int>(x1), static_cast<int>(y1),
                                             static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)});
        al_set_clipping_rectangle(own.x, own.y, own.w, own.h);
        for (int i = 0; i < child_count(); ++i)
            if (i != focus)
                child(i)->draw(display);
        if (focus >= 0 && focus < child_count())
            child(focus)->draw(display);
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y + title_height(), title_band_colour);
        if (title_font)
            al_draw_textf(title_font, title_colour, x1 + margin_x + spacing, y1 + margin_y, 0, "%s",
                          title.c_str());
        scroll->draw(display);
        al_set_clipping_rectangle(kept.x, kept.y, kept.w, kept.h);
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y, border_colour);
        al_draw_filled_rectangle(x1, y2 - margin_y, x2, y2, border_colour);
        al_draw_filled_rectangle(x1, y1, x1 + margin_x, y2, border_colour);
        al_draw_filled_rectangle(x2 - margin_x, y1, x2, y2, border_colour);
    }

    // Callbacks run inside the walk may clear the form or replace a table's cells: children are
    // reached by index, and a table whose cells were replaced during this event is not offered it.
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* outer_focus,
               int* press_kind, int own_index, int key) override {
        if (!inside(x, y) && *outer_focus != own_index)
            return handle_unused;
        const bool thumb_held = *outer_focus == own_index && focus == -1 && *press_kind == input_left_down;
        switch (code) {
        case input_left_down:
            if (focus == -1 && on_thumb(x, y)) {
                scroll->dragged = true;
                press_x = x;
                press_y = y;
                *outer_focus = own_index;
                *press_kind = input_left_down;
                return handle_used;
            }
            break;
        case input_mouse_moved:
            if (thumb_held)
                drag_to(x, y);
            break;
        case input_left_up:
            if (thumb_held) {
                scroll->dragged = false;
                drag_to(x, y);
                *outer_focus = -1;
                *press_kind = 0;
            }
            break;
        case input_wheel:
            if (focus == -1 && inside(x, y))
                scroll_by(-dz * wheel_step);
            break;
        default:
            break;
        }
        const int focus_before = focus;
        std::vector<unsigned> rebuilt;
        for (auto& list : lists)
            rebuilt.push_back(list->rebuilds);
        int index = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i, ++index)
            buttons[i]->handle(display, code, x, y, dz, &focus, press_kind, index, key);
        for (std::size_t i = 0; i < inputs.size(); ++i, ++index)
            inputs[i]->handle(display, code, x, y, dz, &focus, press_kind, index, key);
        for (std::size_t i = 0; i < lists.size(); ++i, ++index) {
            if (lists[i]->rebuilds != rebuilt[i])
                continue;
            const double before = lists[i]->y2 - lists[i]->y1;
            lists[i]->handle(display, code, x, y, dz, &focus, press_kind, index, key);
            relayout(before, *lists[i]);
        }
        if (focus >= child_count())
            focus = -1;
        if (focus != -1)
            *outer_focus = own_index;
        else if (focus_before != -1)
            *outer_focus = -1;
        return handle_unused;
    }

    double needed_width() override { return 2.0 * scroll->needed_width(); }
    double needed_height() override { return scroll->needed_height(); }

  private:
    // Share of the content in view, within [0, 1]; all of it when there is no content.
    static double shown_fraction(double visible, double content) {
        if (content <= 0.0)
            return 1.0;
        return std::clamp(visible / content, 0.0, 1.0);
    }

    int child_count() const { return static_cast<int>(buttons.size() + inputs.size() + lists.size()); }

    // The children are numbered buttons first, then inputs, then tables.
    Text_input<T>* focused_input() const {
        const int i = focus - static_cast<int>(buttons.size());
        return i >= 0 && i < static_cast<int>(inputs.size()) ? inputs[i].get() : nullptr;
    }
    Input_list<T>* focused_table() const {
        const int i = focus - static_cast<int>(buttons.size() + inputs.size());
        return i >= 0 && i < static_cast<int>(lists.size()) && lists[i]->typing() ? lists[i].get() : nullptr;
    }

    Area* child(int i) const {
        if (i < static_cast<int>(buttons.size()))
            return buttons[i].get();
        i -= static_cast<int>(buttons.size());
        if (i < static_cast<int>(inputs.size()))
            return inputs[i].get();
        return lists[i - inputs.size()].get();
    }

    Area* item(const std::pair<char, int>& named) const {
        if (named.first == 'b')
            return buttons[named.second].get();
        if (named.first == 'i')
            return inputs[named.second].get();
        return lists[named.second].get();
    }

    void move_item(const std::pair<char, int>& named, double dx, double dy) {
        if (named.first == 'b')
            buttons[named.second]->move(dx, dy);
        else if (named.first == 'i')
            inputs[named.second]->move(dx, dy);
        else
            lists[named.second]->move(dx, dy);
    }

    void move_items(double dx, double dy) {
        if (dx == 0.0 && dy == 0.0)
            return;
        for (const Row& row : rows)
            for (const auto& named : row)
                move_item(named, dx, dy);
    }

    // Empty when the rows can be laid out: every index names its descriptor, each kind counts up
    // from 0 so the k-th widget made of a kind is the one for index k, and the first row has an item.
    std::string check_rows(const Form_descriptor<T>& form) const {
        if (rows.empty() || rows[0].empty())
            return "its first row is empty";
        int next_b = 0, next_i = 0, next_l = 0;
        for (const Row& row : rows) {
            for (const auto& [kind, index] : row) {
                int& next = kind == 'b' ? next_b : kind == 'i' ? next_i : next_l;
                std::size_t available = kind == 'b' ? form.buttons.size()
                                        : kind == 'i'
                                            ? form.inputs.size()
                                            : std::min({form.list_columns.size(), form.list_widths.size(),
                                                        form.list_labels.size()});
                if (index < 0 || static_cast<std::size_t>(index) >= available)
                    return std::string("item '") + kind + "' " + std::to_string(index) + " does not exist";
                if (index != next)
                    return std::string("item '") + kind + "' " + std::to_string(index) + " is out of order";
                ++next;
            }
        }
        return "";
    }

    void lay_out(Form_descriptor<T>& form) {
        const Input_style style = input_style();
        double y = y1 + margin_y + title_height() + spacing;
        for (const Row& row : rows) {
            double x = x1 + margin_x + spacing;
            double row_height = 0.0;
            for (const auto& [kind, index] : row) {
                Area* made = nullptr;
                if (kind == 'b') {
                    buttons.push_back(std::make_unique<Button<T>>(
                        x, y, font_size, font_file, form.buttons[index], border_width, inner_margin,
                        corner_radius, fill_colour, fill_hover_colour, border_colour, border_hover_colour,
                        label_colour, label_hover_colour));
                    made = buttons.back().get();
                } else if (kind == 'i') {
                    inputs.push_back(std::make_unique<Text_input<T>>(x, y, x + input_width, font_file,
                                                                     form.inputs[index], style, true, true));
                    made = inputs.back().get();
                } else {
                    lists.push_back(std::make_unique<Input_list<T>>(x, y, form.list_widths[index], font_file,
                                                                    form.list_columns[index], style,
                                                                    form.list_labels[index]));
                    made = lists.back().get();
                }
                row_height = std::max(row_height, made->y2 - made->y1);
                x += (made->x2 - made->x1) + spacing;
            }
            y += spacing + row_height;
        }
        content_height = y - y1 - margin_y - title_height();
    }

    // Moves the rows into place from the content's top down; returns the content's new height.
    double pack() {
        const double top = content_top();
        double y = top + spacing;
        for (const Row& row : rows) {
            double row_height = 0.0;
            for (const auto& named : row) {
                Area* a = item(named);
                move_item(named, 0.0, y - a->y1);
                row_height = std::max(row_height, a->y2 - a->y1);
            }
            y += row_height + spacing;
        }
        return y - top;
    }

    // Thumb for an offset s with `hidden` = content - visible; at the top when nothing is hidden.
    void set_thumb(double s, double hidden) {
        if (hidden <= 0.0)
            scroll->thumb_top = scroll->margin_y + scroll->y1;
        else
            scroll->thumb_top = scroll->margin_y + scroll->y1 + s / hidden * scroll->free_length();
    }

    bool on_thumb(double x, double y) const {
        return scroll->x1 + scroll->margin_x < x && x < scroll->x2 - scroll->margin_x &&
               scroll->thumb_top < y && y < scroll->thumb_top + scroll->thumb_length;
    }

    // Moves the thumb and the content with it.
    void scroll_by(double dy) {
        const double p0 = scroll->position();
        scroll->drag(dy);
        const double p1 = scroll->position();
        move_items(0.0, -(p1 - p0) * (content_height - visible_height()));
    }

    void drag_to(double x, double y) {
        scroll_by(y - press_y);
        press_x = x;
        press_y = y;
    }
};
