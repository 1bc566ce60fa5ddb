#pragma once

#include <string>
#include <utility>
#include <vector>

// Callbacks are plain functions taking the owner first; T is the owner class.
template <class T> using Button_callback = void (*)(T* owner, int id, std::string* reply);
template <class T> using Text_callback = void (*)(T* owner, int id, std::string* text);
// item >= 0 is the chosen item; negative items are requests.
template <class T>
using List_callback = void (*)(T* owner, int id, std::vector<std::string>* items, int item, bool* replace);

// Button kinds.
enum Button_kind : int {
    button_push = 0,
    button_entry = 1,
    button_toggle = 2,
    button_colour = 3,
    button_submenu = 4,
    button_bar_opener = 5,
};

// One button, menu entry or menu; children are the entries of the menu a kind 4 or 5 opens.
template <class T> struct Item_descriptor {
    int kind = button_push;
    Button_callback<T> callback = nullptr;
    T* owner = nullptr;
    std::string label;
    int id = -1;
    std::vector<Item_descriptor<T>> children;

    Item_descriptor(int kind, Button_callback<T> callback, T* owner, std::string label, int id)
        : kind(kind), callback(callback), owner(owner), label(std::move(label)), id(id) {}
    // Openers and the colour picker's own buttons: nobody to call.
    Item_descriptor(int kind, std::string label) : kind(kind), label(std::move(label)) {}
};

// One text input, or one column of an editable table.
template <class T> struct Input_descriptor {
    Text_callback<T> text_callback = nullptr;
    List_callback<T> list_callback = nullptr;
    double list_height = 0.0;
    double list_width = 0.0;
    T* owner = nullptr;
    std::string label;
    int id = -1;

    Input_descriptor(Text_callback<T> callback, T* owner, std::string label, int id)
        : text_callback(callback), owner(owner), label(std::move(label)), id(id) {}
    Input_descriptor(List_callback<T> callback, T* owner, std::string label, int id, double list_height,
                     double list_width)
        : list_callback(callback), list_height(list_height), list_width(list_width), owner(owner),
          label(std::move(label)), id(id) {}
};

// One form: rows of ('b' button | 'i' text input | 'l' editable table, index) items.
template <class T> struct Form_descriptor {
    std::vector<Item_descriptor<T>> buttons;
    std::vector<Input_descriptor<T>> inputs;
    std::vector<std::vector<Input_descriptor<T>>> list_columns;
    std::vector<std::vector<double>> list_widths;
    std::vector<std::string> list_labels;
    std::vector<std::vector<std::pair<char, int>>> rows;

    // Takes the lists over; the caller's lists are left empty.
    Form_descriptor(std::vector<Item_descriptor<T>>& buttons, std::vector<Input_descriptor<T>>& inputs,
                    std::vector<std::vector<Input_descriptor<T>>>& list_columns,
                    std::vector<std::vector<double>>& list_widths, std::vector<std::string>& list_labels,
                    std::vector<std::vector<std::pair<char, int>>>& rows)
        : buttons(std::move(buttons)), inputs(std::move(inputs)), list_columns(std::move(list_columns)),
          list_widths(std::move(list_widths)), list_labels(std::move(list_labels)), rows(std::move(rows)) {
        buttons.clear();
        inputs.clear();
        list_columns.clear();
        list_widths.clear();
        list_labels.clear();
        rows.clear();
    }
};
