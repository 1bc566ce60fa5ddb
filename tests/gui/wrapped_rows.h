#pragma once

// Checks the rows a line was wrapped into: whole characters only, each one drawing something.

#include "gui/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Well-formed UTF-8: every lead byte followed by exactly the continuation bytes it announces.
inline bool well_formed_utf8(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[pos]);
        std::size_t more = 0;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0)
                more = 1;
            else if ((lead & 0xF0) == 0xE0)
                more = 2;
            else if ((lead & 0xF8) == 0xF0)
                more = 3;
            else
                return false;
        }
        if (pos + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80)
                return false;
        }
        pos += more + 1;
    }
    return true;
}

// The rows give back `line` when joined, and each is well formed and drawn narrower than
// `available` but wider than nothing.
inline ::testing::AssertionResult whole_rows(const std::vector<std::string>& rows, const std::string& line,
                                             const ALLEGRO_FONT* font, double available) {
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double width = text_width(font, rows[i]);
        if (!well_formed_utf8(rows[i]))
            return ::testing::AssertionFailure() << "row " << i << " is not well-formed UTF-8";
        if (!(width > 0.0 && width < available))
            return ::testing::AssertionFailure()
                   << "row " << i << " (" << rows[i].size() << " bytes) is " << width << " px wide";
        joined += rows[i];
    }
    if (joined != line)
        return ::testing::AssertionFailure() << "the rows do not join back into the line";
    return ::testing::AssertionSuccess();
}
