#pragma once

#include <allegro5/allegro.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The rich-text markup as free functions, so the layout can be checked without a window.

// A colour named by a line's code; `set` is false for lines in the text's default colour.
struct Markup_colour {
    bool set = false;
    int r = 0;
    int g = 0;
    int b = 0;
};

struct Markup_line {
    std::string text;
    Markup_colour colour;
    bool separator = false;
};

// Width of a string in pixels, as the font that draws it measures it.
using Text_width = std::function<double(const std::string&)>;

// The result of laying out a list of markup lines; rows are numbered without the separators.
struct Rich_layout {
    std::vector<std::string> title_lines;
    std::vector<std::string> body_lines;
    std::vector<Markup_colour> line_colours;
    std::vector<bool> separators;
    std::vector<std::pair<int, int>> items;
    int rows = 0;
};

// True when the first line is a title line; the title text (after "$t") goes to *title.
bool markup_title(const std::vector<std::string>& lines, std::string* title);

// Strips a colour code from one body line and tells whether it is an item separator.
Markup_line parse_markup_line(const std::string& line);

// Cuts a line of UTF-8 text into rows narrower than `available`, never inside a character; every
// row holds at least one character, so the loop ends even when nothing fits.
std::vector<std::string> wrap_line(const std::string& line, double available, const Text_width& width);

Rich_layout layout_markup(const std::vector<std::string>& lines, double body_available,
                          const Text_width& body_width, double title_available,
                          const Text_width& title_width);

// The display row under a point `y_in_body` pixels below the body top, for a scroll offset.
int markup_row_at(double offset, double y_in_body, double row_height);

// The first item holding the row, or -1.
int markup_item_of_row(const std::vector<std::pair<int, int>>& items, int row);

// The index into the body entries before which exactly `first_row` rows lie.
std::size_t markup_start_index(const std::vector<bool>& separators, int first_row);

// The body of a colour code: "{r;g;b}" in plain decimal.
std::string colour_code(ALLEGRO_COLOR colour);
