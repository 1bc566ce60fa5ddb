#include "model/sbml_text.h"

#include "model/fba_model.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace {

// Both words of a key have the same length; blanks may stand between the last word and the colon.
const char* const gene_key_words[] = {"GENE_ASSOCIATION", "GENE ASSOCIATION"};
const std::size_t gene_key_size = 16;

bool is_gene_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-' || c == ':';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_operator_word(const char* word, std::size_t size) {
    if (size == 2) {
        return lower(word[0]) == 'o' && lower(word[1]) == 'r';
    }
    return size == 3 && lower(word[0]) == 'a' && lower(word[1]) == 'n' && lower(word[2]) == 'd';
}

// The length of the character XML allows that starts at `at`, or minus the length of the bad
// sequence there: an ill-formed one as far as it is a valid beginning, or a forbidden character.
} // namespace

int xml_char_length(std::string_view text, std::size_t at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return (lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r') ? 1 : -1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // of the second byte: no overlong forms, surrogates or values past U+10FFFF
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return -1;
    }
    std::size_t got = 1;
    for (; got < length && at + got < text.size(); ++got) {
        const unsigned char next = byte(at + got);
        if (next < (got == 1 ? low : 0x80) || next > (got == 1 ? high : 0xBF)) {
            break;
        }
    }
    if (got < length) {
        return -static_cast<int>(got);
    }
    if (lead == 0xEF && byte(at + 1) == 0xBF && byte(at + 2) >= 0xBE) {
        return -3; // U+FFFE and U+FFFF
    }
    return static_cast<int>(length);
}

namespace {

template <typename Replace> bool make_xml(std::string& text, Replace replace) {
    std::string made;
    std::size_t copied = 0; // text before it is in made
    std::size_t at = 0;
    while (at < text.size()) {
        const int length = xml_char_length(text, at);
        if (length > 0) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        made.append(text, copied, at - copied);
        replace(made, text.substr(at, static_cast<std::size_t>(-length)));
        at += static_cast<std::size_t>(-length);
        copied = at;
    }
    if (copied == 0) {
        return false;
    }
    made.append(text, copied, std::string::npos);
    text.swap(made);
    return true;
}

} // namespace

bool make_xml_text(std::string& text) {
    return make_xml(text, [](std::string& made, const std::string&) { made += "\xEF\xBF\xBD"; });
}

bool make_xml_id(std::string& id) {
    return make_xml(id, [](std::string& made, const std::string& bad) {
        for (const char c : bad) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "_x%02X_", static_cast<unsigned char>(c));
            made += hex;
        }
    });
}

unsigned replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return 0;
    }
    // A new occurrence can only overlap the piece just put in, so the search resumes just before
    // it; when `to` holds `from` itself it resumes after it, or it would never end.
    const bool resume_after = to.find(from) != std::string::npos;
    unsigned count = 0;
    std::size_t pos = text.find(from);
    while (pos != std::string::npos) {
        text.replace(pos, from.size(), to);
        ++count;
        std::size_t resume = pos + to.size();
        if (!resume_after) {
            resume = pos >= from.size() - 1 ? pos - (from.size() - 1) : 0;
        }
        pos = text.find(from, resume);
    }
    return count;
}

double read_number(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    while (is_blank(*text)) {
        ++text;
    }
    // from_chars takes no "+" and no hexadecimal and ignores the locale.
    if (*text == '+') {
        ++text;
        if (*text == '-' || *text == '+') {
            return 0.0;
        }
    }
    const char* end = text + std::strlen(text);
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Past the range of a double: let the C library decide between +-inf and +-0 for the same
        // digits, in the C locale.
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        const std::string digits(text, result.ptr);
        return c_locale ? strtod_l(digits.c_str(), nullptr, c_locale) : 0.0;
    }
    if (result.ec != std::errc()) {
        return 0.0;
    }
    return value;
}

std::string format_number(double value, int precision) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

std::string exact_number_text(double value) {
    for (int precision = 6; precision < 17; ++precision) {
        std::string text = format_number(value, precision);
        if (read_number(text.c_str()) == value) {
            return text;
        }
    }
    return format_number(value, 17);
}

bool is_one_of(const char* name, std::initializer_list<const char*> names) {
    for (const char* other : names) {
        if (name[0] == other[0] && std::strcmp(name, other) == 0) {
            return true;
        }
    }
    return false;
}

bool has_blank_only(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ') {
            return false;
        }
    }
    return true;
}

bool is_true(const char* text) {
    return text != nullptr && (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

bool has_gene_key(const char* text) {
    // Every key holds "ASSOCIATION" once, and two of them cannot overlap: the scan is linear.
    const char* const middle = "ASSOCIATION";
    const std::size_t before = 5; // "GENE_" or "GENE "
    for (const char* found = std::strstr(text, middle); found != nullptr;
         found = std::strstr(found + 1, middle)) {
        const std::size_t start = static_cast<std::size_t>(found - text);
        if (start < before) {
            continue;
        }
        const char* word = found - before;
        for (const char* key : gene_key_words) {
            if (std::strncmp(word, key, gene_key_size) == 0) {
                const char* end = word + gene_key_size;
                while (is_blank(*end)) {
                    ++end;
                }
                if (*end == ':') {
                    return true;
                }
            }
        }
    }
    return false;
}

void remove_gene_keys(std::string& text) {
    // The kept text is a stack: a key is dropped as soon as its colon arrives, which finds the same
    // key the restarting search would, since no key overlaps another. A colon that closes no key
    // stays and hides the blanks before it, so each blank is looked at a bounded number of times.
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        kept.push_back(c);
        if (c != ':') {
            continue;
        }
        std::size_t end = kept.size() - 1;
        while (end > 0 && is_blank(kept[end - 1])) {
            --end;
        }
        if (end < gene_key_size) {
            continue;
        }
        for (const char* key : gene_key_words) {
            if (kept.compare(end - gene_key_size, gene_key_size, key) == 0) {
                kept.resize(end - gene_key_size);
                break;
            }
        }
    }
    text.swap(kept);
}

void read_gene_ids(std::string text, std::set<std::string>& genes) {
    remove_gene_keys(text);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_gene_char(text[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < text.size() && is_gene_char(text[i])) {
            ++i;
        }
        // A colon belongs inside an id (HGNC:8888), never at its ends.
        std::size_t end = i;
        while (start < end && text[start] == ':') {
            ++start;
        }
        while (end > start && text[end - 1] == ':') {
            --end;
        }
        if (end > start && !is_operator_word(text.data() + start, end - start)) {
            genes.insert(text.substr(start, end - start));
        }
    }
}

void print_model_box(const char* label, const FBA_model& model) {
    const std::string rule(95, '/');
    std::printf("\n %s", rule.c_str());
    std::printf("\n%-94s//\n //   %-23s%-23s%-23s%s   //", " //", label,
                "Flux Unit:", "Species Number:", "Reaction Number:");
    std::printf("\n //   %-23s%-23s%-23i%-19i//\n%-94s//\n ", model.model_id.c_str(), model.flux_unit.c_str(),
                static_cast<int>(model.species.size()), static_cast<int>(model.reactions.size()), " //");
    std::printf("%s\n", rule.c_str());
    std::fflush(stdout);
}

bool is_sbml_id(const std::string& id) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (id.empty() || !letter(id[0])) {
        return false;
    }
    for (const char c : id) {
        if (!letter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}
