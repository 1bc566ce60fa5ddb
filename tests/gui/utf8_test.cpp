#include "gui/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Utf8, CharactersOfWellFormedAndMalformedText) {
    struct Case {
        std::string text;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"", {0}},
        {"ab", {0, 1, 2}},
        {"caf\xC3\xA9", {0, 1, 2, 3, 5}}, // é: two bytes
        {"\xE2\x82\xAC!", {0, 3, 4}},     // €: three bytes
        {"\xF0\x9F\x99\x82x", {0, 4, 5}}, // four bytes
        {"\xA9\xA9!", {0, 1, 2, 3}},      // stray continuation bytes stand alone
        {"\xC3\xA9\xA9", {0, 2, 3}},      // one more continuation than announced
        {"\xE2\x82!", {0, 2, 3}},         // a sequence cut short
        {"\xC3", {0, 1}},                 // a lead byte at the end
        {"\xFF\xC3\xA9", {0, 1, 3}},      // a byte that leads nothing
        {"\x80\x80\x80\x80\x80", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_char_starts(c.text), c.starts) << c.text;
        // Every byte lies in the character that the forward split gives it.
        for (std::size_t k = 0; k + 1 < c.starts.size(); ++k) {
            for (std::size_t pos = c.starts[k]; pos < c.starts[k + 1]; ++pos)
                EXPECT_EQ(utf8_char_start(c.text, pos), c.starts[k]) << c.text << " byte " << pos;
        }
    }
}

TEST(Utf8, PopBackRemovesOneWholeCharacter) {
    struct Case {
        std::string text;
        std::string after;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "ab"},
        {"caf\xC3\xA9", "caf"},
        {"\xC3\xA9\xE2\x82\xAC", "\xC3\xA9"},
        {"a\xF0\x9F\x99\x82", "a"},
        {"\xC3\xA9\xA9", "\xC3\xA9"},
        {"ab\xE2\x82", "ab"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        utf8_pop_back(text);
        EXPECT_EQ(text, c.after) << c.text;
    }
}
