/*
 * Turns lines of a small text markup into rows ready to draw. markup_title takes a first line
 * beginning "$t" as a title. parse_markup_line removes a "$b", "$g", "$r" or "${r;g;b}" colour
 * code and marks a line of a single tab as an item separator. wrap_line cuts text into rows using
 * a caller's width measure, so no font or window is needed. layout_markup combines these into
 * parallel vectors with one entry per body row or separator, and into items as inclusive row
 * ranges between separators. The remaining functions map a scroll position back onto rows, items
 * and entries, and colour_code writes the brace form that the parser reads.
 */
#include "gui/rich_text.h"

#include "gui/utf8.h"

#include <algorithm>
#include <cmath>
#include <sstream>

bool markup_title(const std::vector<std::string>& lines, std::string* title) {
    // A first line of just "$t" isn't a title: at least one character has to follow the code.
    if (lines.empty() || lines[0].size() <= 2 || lines[0].compare(0, 2, "$t") != 0)
        return false;
    if (title)
        *title = lines[0].substr(2);
    return true;
}

namespace {

// Reads "r;g;b}" from the text after "${"; on success *end is the index just past "}".
bool parse_brace_colour(const std::string& rest, int values[3], std::size_t* end) {
    // Trace for "10;20;30}x": each value is read and each ';' skipped, and when '}' is next, tellg
    // points at it (8), so *end = 9 and "x" remains. "5}" or "1;2;3;4}" fail, because exactly
    // three values are needed.
    std::istringstream in(rest);
    int value = 0;
    int count = 0;
    if (!(in >> value))
        return false;
    values[count++] = value;
    while (true) {
        if (in.peek() == ';')
            in.get();
        if (count >= 4)
            return false;
        if (in.peek() == '}') {
            *end = static_cast<std::size_t>(in.tellg()) + 1;
            return count == 3;
        }
        if (!(in >> value))
            return false;
        if (count < 3)
            values[count] = value;
        ++count;
    }
}

} // namespace

Markup_line parse_markup_line(const std::string& line) {
    Markup_line out;
    out.text = line;
    // Only 'b', 'g', 'r' and '{' count as codes. A line like "$x" keeps its "$x", and a brace that
    // fails to parse still loses its "${".
    if (line.size() >= 2 && line[0] == '$') {
        char code = line[1];
        int rgb[3] = {0, 0, 0};
        bool coloured = true;
        if (code == 'b') {
            rgb[2] = 255;
        } else if (code == 'g') {
            rgb[1] = 255;
        } else if (code == 'r') {
            rgb[0] = 255;
        } else {
            coloured = false;
        }
        if (coloured) {
            out.text = line.substr(2);
            out.colour = Markup_colour{true, rgb[0], rgb[1], rgb[2]};
        } else if (code == '{') {
            std::string rest = line.substr(2);
            std::size_t end = 0;
            if (parse_brace_colour(rest, rgb, &end)) {
                // Masking wraps values outside 0 to 255: 256 gives 0 and -1 gives 255.
                out.colour = Markup_colour{true, rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF};
                out.text = rest.substr(end);
            } else {
                out.text = rest;
            }
        }
    }
    // The test runs after the code is removed, so "$r" followed by a tab is a separator with a
    // colour.
    out.separator = out.text == "\t";
    return out;
}

std::vector<std::string> wrap_line(const std::string& line, double available, const Text_width& width) {
    std::vector<std::string> rows;
    if (line.empty()) {
        rows.push_back(line);
        return rows;
    }
    // A line narrower than the space is returned whole, and so is any line when available is
    // negative, since ratio is then negative.
    const double ratio = width(line) / available;
    if (ratio < 1.0) {
        rows.push_back(line);
        return rows;
    }
    // Rows are counted and cut in characters: a row that began inside a character would measure
    // nothing and swallow the rest of the line.
    const std::vector<std::size_t> starts = utf8_char_starts(line);
    // length takes the last entry of starts as the end of the string, which chars needs for a run
    // that reaches the end of the line.
    const std::size_t length = starts.size() - 1;
    auto chars = [&](std::size_t p, std::size_t n) {
        return line.substr(starts[p], starts[p + n] - starts[p]);
    };
    // One estimate per line; a non-positive width gives no usable estimate, start from one character.
    double estimate = std::floor(static_cast<double>(length) / ratio);
    std::size_t per_row = 1;
    if (std::isfinite(estimate) && estimate >= 1.0)
        per_row = static_cast<std::size_t>(std::min(estimate, static_cast<double>(length)));

    std::size_t p = 0;
    while (p < length) {
        std::size_t left = length - p;
        std::size_t n = std::min(per_row, left);
        std::size_t take = n;
        // The estimate is then adjusted: grown while one more character stays narrower, or shrunk
        // from one less while the row is too wide. A row never drops below one character.
        if (width(chars(p, n)) < available) {
            while (take + 1 <= left && width(chars(p, take + 1)) < available)
                ++take;
        } else {
            take = n > 1 ? n - 1 : 1;
            while (take > 1 && width(chars(p, take)) > available)
                --take;
        }
        rows.push_back(chars(p, take));
        p += take;
    }
    return rows;
}

Rich_layout layout_markup(const std::vector<std::string>& lines, double body_available,
                          const Text_width& body_width, double title_available,
                          const Text_width& title_width) {
    Rich_layout layout;
    std::size_t first_body = 0;
    std::string title;
    if (markup_title(lines, &title)) {
        // The title is wrapped against its own width and measure, and its rows don't count in
        // rows.
        layout.title_lines = wrap_line(title, title_available, title_width);
        first_body = 1;
    }
    int item_first = 0;
    // Each wrapped row adds an entry to all three vectors and one to rows. A separator adds an
    // entry but no row and closes the current item. For "a", tab, "b" this gives items (0,0) and
    // (1,1); a separator that comes first or follows another one adds an item whose first is
    // larger than its last, which holds no row.
    for (std::size_t i = first_body; i < lines.size(); ++i) {
        Markup_line parsed = parse_markup_line(lines[i]);
        if (parsed.separator) {
            layout.body_lines.push_back(parsed.text);
            layout.line_colours.push_back(parsed.colour);
            layout.separators.push_back(true);
            layout.items.emplace_back(item_first, layout.rows - 1);
            item_first = layout.rows;
            continue;
        }
        for (std::string& row : wrap_line(parsed.text, body_available, body_width)) {
            layout.body_lines.push_back(std::move(row));
            layout.line_colours.push_back(parsed.colour);
            layout.separators.push_back(false);
            ++layout.rows;
        }
    }
    if (layout.rows > item_first)
        layout.items.emplace_back(item_first, layout.rows - 1);
    return layout;
}

// Example: offset 30, y_in_body 25 and row_height 20 give 55 / 20 = 2.75, so row 2.
int markup_row_at(double offset, double y_in_body, double row_height) {
    return static_cast<int>(std::floor(offset + y_in_body) / row_height);
}

int markup_item_of_row(const std::vector<std::pair<int, int>>& items, int row) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].first <= row && row <= items[i].second)
            return static_cast<int>(i);
    }
    return -1;
}

// A separator right after the skipped rows is kept: for {row, separator, row} and first_row 1 the
// result is 1, the separator. first_row 0 gives 0, and a first_row past the end gives the number
// of entries.
std::size_t markup_start_index(const std::vector<bool>& separators, int first_row) {
    int rows = 0;
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (rows >= first_row)
            return i;
        if (!separators[i])
            ++rows;
    }
    return separators.size();
}

// Channels are unmapped to 0 to 255, so pure red gives "{255;0;0}"; with a "$" in front,
// parse_markup_line reads that back as the same colour.
std::string colour_code(ALLEGRO_COLOR colour) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(colour, &r, &g, &b);
    return "{" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "}";
}
