#pragma once

#include "gui/area.h"
#include "gui/button.h"
#include "gui/descriptors.h"
#include "gui/input_style.h"
#include "gui/text_input.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

// An editable table: rows of text-input cells, one per column, above an "Add"/"Remove" button bar.
// Every cell of row r (from 1) carries the id r, so one callback serves a whole column.
template <class T> class Input_list : public Area {
  public:
    using List_button = Button<Input_list<T>>;

    std::string font_file;
    std::vector<Input_descriptor<T>> columns; // empty when the table was refused
    Input_style style;
    int inner_focus = -1; // 0 add button, 1 remove button, 2 + k the k-th cell
    std::vector<std::unique_ptr<Text_input<T>>> cells;
    std::vector<double> widths;
    std::unique_ptr<List_button> add_button;
    std::unique_ptr<List_button> remove_button;
    // Counts the times set_rows replaced the cells, so a walk over them can tell it went stale.
    unsigned rebuilds = 0;

    // Refuses (with one line on stdout, and then keeps only its button bar) a table without
    // columns or with fewer widths than columns.
    Input_list(double x1, double y1, std::vector<double> widths, std::string font_file,
               std::vector<Input_descriptor<T>> columns, const Input_style& style, const std::string& label)
        : Area(x1, y1, x1, y1, true), font_file(std::move(font_file)), columns(std::move(columns)),
          style(style), widths(std::move(widths)) {
        if (this->columns.empty() || this->widths.size() < this->columns.size()) {
            std::printf("\nError: Input list \"%s\" needs at least one column and a width for each "
                        "(%zu columns, %zu widths)!\n\n",
                        label.c_str(), this->columns.size(), this->widths.size());
            this->columns.clear();
        }
        double h = List_button(x1, y1, style.font_size, this->font_file,
                               Item_descriptor<Input_list<T>>(button_push, "Add " + label), style.frame_width,
                               style.margin, style.frame_radius, style.frame_fill, style.frame_fill_editing,
                               style.frame_colour, style.frame_colour_editing, style.label_colour,
                               style.label_colour_editing)
                       .needed_height();
        x2 = x1 + std::accumulate(this->widths.begin(), this->widths.end(), 0.0);
        y2 = y1 + h;
        double middle = (x1 + x2) / 2.0;
        add_button = make_button(x1, middle, "Add " + label, 0);
        remove_button = make_button(middle, x2, "Remove " + label, 1);
    }

    static void on_button(Input_list* table, int id, std::string*) {
        if (id == 0)
            table->add_row();
        else if (id == 1)
            table->remove_row();
    }

    // Replaces every cell by n empty rows without telling the owners about the old cells; the new
    // cells ask their owners for values at their first event.
    void set_rows(int n) {
        ++rebuilds;
        if (inner_focus >= 2)
            inner_focus = -1;
        while (!cells.empty())
            cells.pop_back();
        double h = button_height();
        y2 = y1 + h;
        add_button->move(0.0, y1 - add_button->y1);
        remove_button->move(0.0, y1 - remove_button->y1);
        for (int i = 0; i < n; ++i)
            add_row();
    }

    // A cell has the keys.
    bool typing() const { return inner_focus >= 2; }

    // The cell that has the keys, or null.
    Text_input<T>* typed_cell() const {
        const int cell = inner_focus - 2;
        return cell >= 0 && cell < static_cast<int>(cells.size()) ? cells[cell].get() : nullptr;
    }

    // The cell being typed into stops, without a word to its owner.
    void stop_typing() {
        if (!typing())
            return;
        const std::size_t cell = static_cast<std::size_t>(inner_focus - 2);
        if (cell < cells.size())
            cells[cell]->stop_editing();
        inner_focus = -1;
    }

    // Every cell asks its owner for its value; the cells' own first-event fetch stays pending.
    void fetch() {
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i]->fetch();
    }

    void move(double dx, double dy) {
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
        for (auto& cell : cells)
            cell->move(dx, dy);
        add_button->move(dx, dy);
        remove_button->move(dx, dy);
    }

    int rows() const { return columns.empty() ? 0 : static_cast<int>(cells.size() / columns.size()); }

    void set_rect(double, double, double, double) override {}

    // The focused cell last, so that its open drop-down lies above the cells below it.
    void draw(ALLEGRO_DISPLAY* display) override {
        add_button->draw(display);
        remove_button->draw(display);
        int focused = inner_focus - 2;
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
            if (i != focused)
                cells[i]->draw(display);
        if (focused >= 0 && focused < static_cast<int>(cells.size()))
            cells[focused]->draw(display);
    }

    // The buttons' callbacks add and remove cells during the walk: it goes by index over the cells
    // there were before the event, stops at the live count, and stops when the cells were replaced.
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        if (*focus != own_index && *focus != -1)
            return handle_unused;
        const std::size_t before = cells.size();
        const unsigned rebuilt = rebuilds;
        add_button->handle(display, code, x, y, dz, &inner_focus, press_kind, 0, key);
        remove_button->handle(display, code, x, y, dz, &inner_focus, press_kind, 1, key);
        for (std::size_t i = 0; i < before && i < cells.size() && rebuilds == rebuilt; ++i)
            cells[i]->handle(display, code, x, y, dz, &inner_focus, press_kind, static_cast<int>(2 + i), key);
        if (inner_focus >= 2 + static_cast<int>(cells.size()))
            inner_focus = -1;
        *focus = inner_focus == -1 ? -1 : own_index;
        return handle_unused;
    }

    double needed_width() override { return x2 - x1; }
    double needed_height() override { return y2 - y1; }

  private:
    std::unique_ptr<List_button> make_button(double left, double right, const std::string& label, int id) {
        return std::make_unique<List_button>(
            left, y1, right, y2, style.font_size, font_file,
            Item_descriptor<Input_list<T>>(button_push, &Input_list::on_button, this, label, id),
            style.frame_width, style.margin, style.frame_radius, style.frame_fill, style.frame_fill_editing,
            style.frame_colour, style.frame_colour_editing, style.label_colour, style.label_colour_editing,
            style.label_colour);
    }

    double button_height() const { return add_button->y2 - add_button->y1; }

    void add_row() {
        if (columns.empty())
            return;
        int row = rows() + 1;
        double top = y2 - button_height();
        double left = x1;
        double grown = 0.0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            Input_descriptor<T> column = columns[k];
            column.id = row;
            cells.push_back(std::make_unique<Text_input<T>>(left, top, left + widths[k], font_file, column,
                                                            style, true, true));
            left += widths[k];
            grown = cells.back()->y2 - cells.back()->y1;
        }
        y2 += grown;
        add_button->move(0.0, grown);
        remove_button->move(0.0, grown);
    }

    // Each removed cell tells its owner ("\n", or item -3 in list mode) as it goes.
    void remove_row() {
        if (cells.empty() || columns.empty())
            return;
        double shrunk = cells.back()->y2 - cells.back()->y1;
        y2 -= shrunk;
        add_button->move(0.0, -shrunk);
        remove_button->move(0.0, -shrunk);
        for (std::size_t k = 0; k < columns.size() && !cells.empty(); ++k) {
            std::unique_ptr<Text_input<T>> cell = std::move(cells.back());
            cells.pop_back();
            cell->notify_on_destroy = true;
        }
    }
};
