#include "gui/utf8.h"

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Continuation bytes a lead byte announces; 0 for a byte that leads nothing.
std::size_t announced(unsigned char byte) {
    if ((byte & 0xE0) == 0xC0)
        return 1;
    if ((byte & 0xF0) == 0xE0)
        return 2;
    if ((byte & 0xF8) == 0xF0)
        return 3;
    return 0;
}

} // namespace

std::size_t utf8_char_length(const std::string& text, std::size_t pos) {
    const std::size_t wanted = announced(static_cast<unsigned char>(text[pos]));
    std::size_t length = 1;
    while (length <= wanted && pos + length < text.size() &&
           is_continuation(static_cast<unsigned char>(text[pos + length])))
        ++length;
    return length;
}

std::vector<std::size_t> utf8_char_starts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos))
        starts.push_back(pos);
    starts.push_back(text.size());
    return starts;
}

std::size_t utf8_char_start(const std::string& text, std::size_t pos) {
    // Every byte that is no continuation begins a character, and a character is at most four
    // bytes long: the nearest such byte within three before holds `pos` or nothing does.
    for (std::size_t back = 0; back <= 3 && back <= pos; ++back) {
        const std::size_t lead = pos - back;
        if (!is_continuation(static_cast<unsigned char>(text[lead])))
            return lead + utf8_char_length(text, lead) > pos ? lead : pos;
    }
    return pos;
}

void utf8_pop_back(std::string& text) {
    if (!text.empty())
        text.erase(utf8_char_start(text, text.size() - 1));
}
