/*
 * Checks markup parsing, layout into rows and items, wrapping and the row helpers.
 * parse_markup_line splits a leading colour code or separator from a line; layout_markup takes a
 * title from the first line, wraps the rest with the given measure and groups rows into items
 * between separators. The row, item and start-index helpers map positions onto that layout. Fixed
 * ten-pixel measures keep every width a round number, and one fixture measures with a real font so
 * multibyte wrapping is checked against real text widths.
 */
#include "gui/rich_text.h"

#include "gui/allegro_fixture.h"
#include "gui/font.h"
#include "gui/utf8.h"
#include "gui/wrapped_rows.h"

#include <gtest/gtest.h>

namespace {

// Every character is ten pixels wide.
double fixed_width(const std::string& s) {
    return 10.0 * static_cast<double>(s.size());
}

// Every character, of however many bytes, is ten pixels wide.
double fixed_char_width(const std::string& s) {
    // utf8_char_starts gives one entry more than there are characters, so one is taken off: two
    // two-byte characters measure 20.
    return 10.0 * static_cast<double>(utf8_char_starts(s).size() - 1);
}

Rich_layout layout(const std::vector<std::string>& lines, double available = 1000.0) {
    return layout_markup(lines, available, fixed_width, available, fixed_width);
}

} // namespace

TEST(RichText, ColourCodes) {
    struct Case {
        std::string line;
        std::string text;
        bool set;
        int r, g, b;
        bool separator;
    };
    // A code counts only at the start of a line. ${r;g;b} takes exactly three numbers and may end
    // in a semicolon, and 300 wraps to 300 - 256 = 44. A malformed brace code drops only the ${
    // and keeps the rest as text. A separator is a line whose text is exactly one tab, with or
    // without a colour code.
    const Case cases[] = {
        {"$bhello", "hello", true, 0, 0, 255, false},
        {"$g", "", true, 0, 255, 0, false},
        {"$rstop", "stop", true, 255, 0, 0, false},
        {"$r\t", "\t", true, 255, 0, 0, true},
        {"\t", "\t", false, 0, 0, 0, true},
        {"\t\t", "\t\t", false, 0, 0, 0, false},
        {"${0;128;255}word", "word", true, 0, 128, 255, false},
        {"${0;128;255;}word", "word", true, 0, 128, 255, false},
        {"${300;2;3} x", " x", true, 44, 2, 3, false},
        {"${0;128}word", "0;128}word", false, 0, 0, 0, false},
        {"${1;2;3;4}word", "1;2;3;4}word", false, 0, 0, 0, false},
        {"${1;x;3}word", "1;x;3}word", false, 0, 0, 0, false},
        {"${1;2;3", "1;2;3", false, 0, 0, 0, false},
        {"${", "", false, 0, 0, 0, false},
        {"$", "$", false, 0, 0, 0, false},
        {"$x text", "$x text", false, 0, 0, 0, false},
        {"$tnot first", "$tnot first", false, 0, 0, 0, false},
        {"plain $b", "plain $b", false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Markup_line parsed = parse_markup_line(c.line);
        EXPECT_EQ(parsed.text, c.text) << c.line;
        EXPECT_EQ(parsed.colour.set, c.set) << c.line;
        if (c.set) {
            EXPECT_EQ(parsed.colour.r, c.r) << c.line;
            EXPECT_EQ(parsed.colour.g, c.g) << c.line;
            EXPECT_EQ(parsed.colour.b, c.b) << c.line;
        }
        EXPECT_EQ(parsed.separator, c.separator) << c.line;
    }
}

TEST(RichText, TitleOnlyOnTheFirstLine) {
    Rich_layout l = layout({"$tTitle", "line", "\t", "a", "b"});
    // $t on the first line moves its text to the title; the tab line gives no row, so three rows
    // form two items, rows 0 to 0 and 1 to 2.
    EXPECT_EQ(l.title_lines, (std::vector<std::string>{"Title"}));
    EXPECT_EQ(l.body_lines, (std::vector<std::string>{"line", "\t", "a", "b"}));
    EXPECT_EQ(l.rows, 3);
    EXPECT_EQ(l.items, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}}));

    // $t with no text, or on a later line, stays as body text.
    Rich_layout bare = layout({"$t"});
    EXPECT_TRUE(bare.title_lines.empty());
    EXPECT_EQ(bare.body_lines, (std::vector<std::string>{"$t"}));

    Rich_layout second = layout({"x", "$ty"});
    EXPECT_TRUE(second.title_lines.empty());
    EXPECT_EQ(second.body_lines, (std::vector<std::string>{"x", "$ty"}));
}

TEST(RichText, ItemsFromSeparators) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::pair<int, int>> items;
    };
    // Each item is a first and last row. A trailing separator adds nothing, while a leading one,
    // or two in a row, add an empty item whose last row is one less than its first, as in 0, -1.
    const Case cases[] = {
        {{}, {}},
        {{"a", "b"}, {{0, 1}}},
        {{"a", "\t"}, {{0, 0}}},
        {{"a", "\t", "\t", "b"}, {{0, 0}, {1, 0}, {1, 1}}},
        {{"\t", "a"}, {{0, -1}, {0, 0}}},
        {{"$b\t", "a", "$g\t", "b"}, {{0, -1}, {0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Rich_layout l = layout(c.lines);
        EXPECT_EQ(l.items, c.items) << c.lines.size();
    }
}

TEST(RichText, LineColoursFollowRows) {
    // At 55 pixels five characters fit, so abcdefgh becomes abcde and fgh; both rows keep the
    // line's blue, and the plain line has none.
    Rich_layout l = layout({"$babcdefgh", "plain"}, 55.0);
    ASSERT_EQ(l.body_lines.size(), l.line_colours.size());
    ASSERT_EQ(l.body_lines.size(), 3u);
    EXPECT_TRUE(l.line_colours[0].set);
    EXPECT_TRUE(l.line_colours[1].set);
    EXPECT_EQ(l.line_colours[1].b, 255);
    EXPECT_FALSE(l.line_colours[2].set);
}

TEST(RichText, WrapsMidWord) {
    // A row must be narrower than the width: six characters measure 60 and do not fit at 60, so
    // rows hold five.
    EXPECT_EQ(wrap_line("hello world", 60.0, fixed_width), (std::vector<std::string>{"hello", " worl", "d"}));
    // A line twice the available width is cut at characters, not at blanks.
    EXPECT_EQ(wrap_line("ab cdefgh", 45.0, fixed_width), (std::vector<std::string>{"ab c", "defg", "h"}));
    EXPECT_EQ(wrap_line("short", 100.0, fixed_width), (std::vector<std::string>{"short"}));
    EXPECT_EQ(wrap_line("", 100.0, fixed_width), (std::vector<std::string>{""}));
}

TEST(RichText, WrappingAlwaysAdvances) {
    // Nothing fits: one character per row instead of an endless loop.
    EXPECT_EQ(wrap_line("abc", 5.0, fixed_width), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(wrap_line("abc", 0.0, fixed_width), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(wrap_line("", 0.0, fixed_width), (std::vector<std::string>{""}));
    auto zero = [](const std::string&) { return 0.0; };
    // Even a measure returning 0 splits into single characters at width 0, since 0 is not below 0.
    EXPECT_EQ(wrap_line("ab", 0.0, zero), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(wrap_line("abc", -20.0, fixed_width).empty());
}

TEST(RichText, WrapsAtCharactersNotBytes) {
    struct Case {
        std::string line;
        double available;
        std::vector<std::string> rows;
    };
    // e is a two-byte character and euro a three-byte one; fixed_char_width counts each as ten
    // pixels, so 25 fits two characters whatever their bytes.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {e + e + e + e, 25.0, {e + e, e + e}},
        {"caf" + e + " caf" + e, 45.0, {"caf" + e, " caf", e}},
        {e + euro + e + euro + e, 35.0, {e + euro + e, euro + e}},
        {e + euro + "ab", 5.0, {e, euro, "a", "b"}}, // nothing fits: one character per row
        {"ab cdefgh", 45.0, {"ab c", "defg", "h"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_line(c.line, c.available, fixed_char_width), c.rows) << c.line;
}

namespace {

// Loads a real font for measuring; when the Allegro fixture skips, no font is loaded and TearDown
// has nothing to free.
class RichTextFont : public Allegro_test {
  protected:
    ALLEGRO_FONT* font = nullptr;
    void SetUp() override {
        Allegro_test::SetUp();
        if (IsSkipped())
            return;
        font = load_widget_font("arial.ttf", 20);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (font)
            al_destroy_font(font);
    }
};

} // namespace

TEST_F(RichTextFont, AccentedLinesWrapIntoRowsThatAllDraw) {
    std::string accented;
    for (int i = 0; i < 300; ++i)
        accented += "\xC3\xA9\xE2\x82\xAC"; // "é€"
    std::string long_name;
    for (int i = 0; i < 90; ++i)
        long_name += "\xC3\xA9";
    long_name += "_model_with_a_long_accented_name.xml";
    struct Case {
        std::string line;
        double available;
    };
    const Case cases[] = {{accented, 97.0}, {accented, 500.0}, {long_name, 97.0}, {long_name, 966.0}};
    auto width = [this](const std::string& s) { return text_width(font, s); };
    for (const Case& c : cases) {
        std::vector<std::string> rows = wrap_line(c.line, c.available, width);
        EXPECT_GT(rows.size(), 1u) << c.available;
        EXPECT_TRUE(whole_rows(rows, c.line, font, c.available)) << c.available;
    }
}

TEST(RichText, RowsItemsAndStartIndex) {
    // The row is (first + second) / third, rounded down: 29 / 30 gives 0, 30.5 / 30 gives 1, and
    // (45 + 20) / 30 = 2.17 gives 2.
    EXPECT_EQ(markup_row_at(0.0, 29.0, 30.0), 0);
    EXPECT_EQ(markup_row_at(0.0, 30.5, 30.0), 1);
    EXPECT_EQ(markup_row_at(45.0, 20.0, 30.0), 2);

    std::vector<std::pair<int, int>> items{{0, 0}, {1, 0}, {1, 2}};
    // Item 1 spans rows 1 to 0 and holds none, so row 1 belongs to item 2; a row past every item
    // gives -1.
    EXPECT_EQ(markup_item_of_row(items, 0), 0);
    EXPECT_EQ(markup_item_of_row(items, 1), 2);
    EXPECT_EQ(markup_item_of_row(items, 3), -1);

    // Entries: row, separator, separator, row, row.
    std::vector<bool> separators{false, true, true, false, false};
    // The result is the index just past the n-th non-separator entry: past entry 0 for 1, past
    // entry 3 for 2, and the size, 5, once n runs past the rows.
    EXPECT_EQ(markup_start_index(separators, 0), 0u);
    EXPECT_EQ(markup_start_index(separators, 1), 1u);
    EXPECT_EQ(markup_start_index(separators, 2), 4u);
    EXPECT_EQ(markup_start_index(separators, 9), 5u);
}

TEST(RichText, ColourCodeText) {
    ALLEGRO_COLOR c{0.0f, 0.5f, 1.0f, 1.0f};
    // Channels are scaled to 255 and truncated: 0.5 gives 127.5, written 127.
    EXPECT_EQ(colour_code(c), "{0;127;255}");
}
