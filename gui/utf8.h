#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Character boundaries of UTF-8 text, so that text is never cut inside a character. A character
// is a lead byte with the continuation bytes it announces (as many of them as follow); any other
// byte of malformed text counts as a character of its own.

// Byte length (1 to 4) of the character that begins at `pos` < text.size().
std::size_t utf8_char_length(const std::string& text, std::size_t pos);

// Byte offsets at which the characters begin, followed by text.size().
std::vector<std::size_t> utf8_char_starts(const std::string& text);

// Byte offset of the character that holds byte `pos` < text.size().
std::size_t utf8_char_start(const std::string& text, std::size_t pos);

// Removes the last character, if any.
void utf8_pop_back(std::string& text);
