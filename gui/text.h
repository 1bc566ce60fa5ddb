/*
 * Lays out marked-up lines into a title block and a scrollable body, then on each draw paints the
 * body rows in view into an off-screen bitmap and blits it under the title band and frame.
 * set_text is the only path that turns source lines into title_lines, body_lines, separators,
 * items and heights. Both constructors (through init) and set_rect go through it, so a change to
 * the rectangle or margins shows only after it runs. scroll_position is a fraction that
 * scroll_offset turns into pixels, and paint_body and item_at share it. In clickable mode a left
 * press on an item takes the shared focus, and a release on the same item calls the owner's
 * callback, which may replace the whole text.
 */
#pragma once

#include "gui/area.h"
#include "gui/descriptors.h"
#include "gui/font.h"
#include "gui/palette.h"
#include "gui/rich_text.h"
#include "gui/widget_geometry.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// A block of rich text painted into an off-screen bitmap; a clickable one reports item clicks.
template <class T> class Text : public Area {
  public:
    // Set only by the callback constructor; handle passes on every event while it is false.
    bool clickable = false;
    List_callback<T> callback = nullptr;
    T* owner = nullptr;
    int id = -1;
    ALLEGRO_COLOR text_colour;
    ALLEGRO_COLOR title_colour;
    ALLEGRO_COLOR highlight_colour;
    ALLEGRO_COLOR clickable_highlight_colour;
    ALLEGRO_COLOR frame_colour;
    ALLEGRO_COLOR background_colour;
    ALLEGRO_COLOR title_band_colour;
    ALLEGRO_BITMAP* bitmap = nullptr;
    ALLEGRO_FONT* font = nullptr;
    ALLEGRO_FONT* title_font = nullptr;
    std::vector<std::string> title_lines;
    std::vector<std::string> body_lines;
    std::vector<std::string> text;
    std::vector<ALLEGRO_COLOR> line_colours;
    std::vector<bool> separators; // same index as body_lines
    // For each clickable item, its first and last body row, both inclusive; paint_body highlights
    // that span and item_at maps a row to one of these.
    std::vector<std::pair<int, int>> items;
    // Index into items of the item under the current left press, or -1; set by a press on an item
    // and cleared by every left release.
    int pressed_item = -1;
    std::string font_file = "arial.ttf";
    int font_size = 20;
    int title_font_size = 20;
    // Row height is font_size times this: size 20 at 1.5 gives 30 px rows.
    double line_spacing = 1.5;
    double margin_y = 0.0;
    double margin_x = 0.0;
    double indent = 10.0;
    double title_indent = 10.0;
    double separator_width = 2.0;
    double wheel_rows = 1.7;
    // Recomputed by set_text from the layout, so a value set by hand lasts only until the next
    // set_text.
    double title_height = 0.0;
    double body_height = 0.0;
    // Fraction of the hidden part of the body scrolled past; scroll_offset turns it into pixels.
    double scroll_position = 0.0;

    // A plain text.
    Text(double x1, double y1, double x2, double y2, bool visible, std::vector<std::string> lines)
        : Area(x1, y1, x2, y2, visible) {
        init(std::move(lines));
    }

    // A clickable text: separators are invisible and a pressed item is backed in light grey.
    Text(double x1, double y1, double x2, double y2, bool visible, std::vector<std::string> lines,
         List_callback<T> callback, T* owner, int id)
        : Area(x1, y1, x2, y2, visible), clickable(true), callback(callback), owner(owner), id(id) {
        // Set before init so that paint_body draws the separator rules, which use
        // highlight_colour, with zero width from the first paint.
        separator_width = 0.0;
        init(std::move(lines));
        // Comes after init because init loads highlight_colour from the palette and would
        // overwrite an earlier assignment.
        highlight_colour = clickable_highlight_colour;
    }

    ~Text() override {
        if (bitmap)
            al_destroy_bitmap(bitmap);
        if (font)
            al_destroy_font(font);
        if (title_font)
            al_destroy_font(title_font);
    }

    void set_text(std::vector<std::string> lines) {
        text = std::move(lines);
        // Wrap widths leave out the indent and margin on both sides: a 300 px wide text with
        // indent 10 and margin_x 0 wraps body lines at 280 px.
        auto body_width = [this](const std::string& s) { return text_width(font, s); };
        auto head_width = [this](const std::string& s) { return text_width(title_font, s); };
        double body_available = (x2 - x1) - 2.0 * indent - 2.0 * margin_x;
        double title_available = (x2 - x1) - 2.0 * title_indent - 2.0 * margin_x;
        Rich_layout layout = layout_markup(text, body_available, body_width, title_available, head_width);
        title_lines = std::move(layout.title_lines);
        body_lines = std::move(layout.body_lines);
        separators = std::move(layout.separators);
        items = std::move(layout.items);
        line_colours.clear();
        // A line with no markup colour falls back to text_colour, so each layout entry still gets
        // one colour.
        for (const Markup_colour& c : layout.line_colours)
            line_colours.push_back(c.set ? al_map_rgb(c.r, c.g, c.b) : text_colour);
        title_height = static_cast<double>(title_lines.size()) * title_font_size * line_spacing;
        // Uses layout.rows rather than body_lines.size(), in step with paint_body, which moves
        // down one row only for lines that are not separators.
        body_height = static_cast<double>(layout.rows) * font_size * line_spacing;
        // A title that comes or goes changes the body's height: the bitmap must follow.
        fit_bitmap();
    }

    double row_height() const { return font_size * line_spacing; }
    double body_top() const { return y1 + margin_y + title_height; }
    double visible_body_height() const { return (y2 - y1) - 2.0 * margin_y - title_height; }
    // A 300 px body with 200 px visible and scroll_position 0.5 gives an offset of 50. At 0 the
    // first row is at the top; at 1 the last row sits on the bottom edge.
    double scroll_offset() const { return (body_height - visible_body_height()) * scroll_position; }

    int item_at(double x, double y) const {
        double top = body_top();
        // The bounds are strict and reach a full body_height below top, so a point exactly on an
        // edge gives -1.
        if (!(x1 < x && x < x2 && top < y && y < top + body_height))
            return -1;
        // y - top is measured from the body's unscrolled top; the offset is passed so the row
        // actually shown at that point is found.
        return markup_item_of_row(items, markup_row_at(scroll_offset(), y - top, row_height()));
    }

    void set_rect(double nx1, double ny1, double nx2, double ny2) override {
        x1 = nx1;
        y1 = ny1;
        x2 = nx2;
        y2 = ny2;
        // Lays the text out again, because the wrap widths and the bitmap size depend on the
        // rectangle.
        set_text(text);
    }

    void draw(ALLEGRO_DISPLAY* display) override {
        if (!target_back_buffer(display))
            return;
        if (bitmap)
            paint_body(display);
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y + title_height, title_band_colour);
        for (std::size_t k = 0; k < title_lines.size(); ++k)
            draw_label(title_font, title_colour, x1 + margin_x + title_indent,
                       y1 + margin_y + k * title_font_size * line_spacing, title_lines[k]);
        // The frame is painted last, over the body bitmap's left and right margin_x strips, since
        // the bitmap spans the full width.
        al_draw_filled_rectangle(x1, y1, x1 + margin_x, y2, frame_colour);
        al_draw_filled_rectangle(x2 - margin_x, y1, x2, y2, frame_colour);
        al_draw_filled_rectangle(x1, y1, x2, y1 + margin_y, frame_colour);
        al_draw_filled_rectangle(x1, y2 - margin_y, x2, y2, frame_colour);
    }

    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override {
        if (!clickable)
            return handle_unused;
        // Outside the text, events still arrive while some widget holds the focus, so a release
        // off the text can end a press.
        if (!inside(x, y) && *focus == -1)
            return handle_unused;
        if (code == input_left_down) {
            int item = item_at(x, y);
            if (item == -1)
                return handle_unused;
            *press_kind = input_left_down;
            *focus = own_index;
            pressed_item = item;
            // The press is consumed, and the focus stays here until a left release.
            return handle_used;
        }
        // Any other event, such as a right press or a wheel move, is passed on.
        if (code != input_left_up)
            return handle_unused;
        int pressed = pressed_item;
        // Cleared before the callback, so a replaced text never keeps a stale highlight.
        pressed_item = -1;
        if (*focus != -1 && *press_kind == input_left_down) {
            // No pressed item means the press was not ours: nothing to report.
            if (pressed != -1 && item_at(x, y) == pressed && callback) {
                std::vector<std::string> reply;
                bool replace = false;
                // The owner may fill reply and set replace to swap in a whole new text.
                callback(owner, id, &reply, pressed, &replace);
                if (replace)
                    set_text(std::move(reply));
            }
            *focus = -1;
            *press_kind = 0;
        }
        return handle_unused;
    }

    double needed_width() override {
        // With margin_x 0, both indents 10 and title size 20: 0 + 20 + 60 = 80 px.
        return 2.0 * margin_x + 2.0 * std::max(title_indent, indent) + 3.0 * title_font_size;
    }
    // Size 20 with no vertical margin gives 60 px.
    double needed_height() override { return 3.0 * title_font_size + 2.0 * margin_y; }

  private:
    void init(std::vector<std::string> lines) {
        // Colours and fonts come before set_text, because the layout measures with the fonts and
        // uncoloured lines take text_colour.
        text_colour = to_colour(palette::text);
        title_colour = to_colour(palette::title);
        highlight_colour = to_colour(palette::highlight);
        clickable_highlight_colour = to_colour(palette::clickable_highlight);
        frame_colour = to_colour(palette::frame);
        background_colour = to_colour(palette::background);
        title_band_colour = to_colour(palette::title_band);
        font = load_widget_font(font_file, font_size);
        title_font = load_widget_font(font_file, title_font_size);
        set_text(std::move(lines));
    }

    // No bitmap for an empty or inverted body: Allegro cannot make one and nothing would show.
    void fit_bitmap() {
        int w = static_cast<int>(x2 - x1);
        // Sized to the visible body, not the whole laid-out body: a 200 by 100 rect with margin_y
        // 0 and a 30 px title gives a 200 x 70 bitmap.
        int h = static_cast<int>(y2 - y1 - 2.0 * margin_y - title_height);
        // Same size: the bitmap is reused, so a relayout that changes no dimension creates no new
        // bitmap.
        if (bitmap && al_get_bitmap_width(bitmap) == w && al_get_bitmap_height(bitmap) == h)
            return;
        if (bitmap) {
            al_destroy_bitmap(bitmap);
            bitmap = nullptr;
        }
        if (w > 0 && h > 0)
            bitmap = al_create_bitmap(w, h);
    }

    void paint_body(ALLEGRO_DISPLAY* display) {
        double rh = row_height();
        double off = scroll_offset();
        double vh = visible_body_height();
        // First and last rows at least partly in view: rh 30, off 45 and vh 100 give rows 1 to 4.
        int first = static_cast<int>(std::floor(off / rh));
        int last = static_cast<int>(std::floor((off + vh) / rh));
        // Separators and the highlight are raised by a quarter of the extra spacing: spacing 1.5
        // at size 20 lifts them by 2.5 px.
        double lift = (line_spacing - 1.0) * 0.25 * font_size;
        // Index into body_lines at which row first begins; it is found from separators because
        // separator entries take no row in the loop below.
        std::size_t index = markup_start_index(separators, first);
        // Top of row first in bitmap coordinates; zero or negative when that row is cut off at the
        // top.
        double y = rh * first - off;
        // The extra 0.1 row lets row last start but not the row after it: in the example y runs
        // -15, 15, 45, 75 and y_end is 78.
        double y_end = ((last - first) + 0.1) * rh + y;
        double width = x2 - x1;

        al_set_target_bitmap(bitmap);
        al_clear_to_color(background_colour);
        // The bounds check matters because a new text may have fewer items than the remembered
        // press.
        if (clickable && pressed_item >= 0 && pressed_item < static_cast<int>(items.size())) {
            int f = items[pressed_item].first;
            int l = items[pressed_item].second;
            double top = f * rh - off;
            al_draw_filled_rectangle(0, top - separator_width / 2 - lift, width,
                                     top + (l - f + 1) * rh + separator_width / 2 - lift, highlight_colour);
        }
        // A separator draws a rule at the current y without moving y, so it lies on the boundary
        // between two rows.
        for (; y < y_end && index < body_lines.size(); ++index) {
            if (separators[index]) {
                al_draw_filled_rectangle(0, y - separator_width / 2 - lift, width,
                                         y + separator_width / 2 - lift, highlight_colour);
                continue;
            }
            draw_label(font, line_colours[index], indent + margin_x, y, body_lines[index]);
            y += rh;
        }
        // Targets the display again before blitting the body under the title band.
        target_back_buffer(display);
        al_draw_bitmap(bitmap, x1, y1 + margin_y + title_height, 0);
    }
};
