/*
 * Checks that a text is well-formed XML 1.0 in UTF-8 and records where its elements lie, down to a
 * chosen depth. outline_xml first rejects any text that holds a byte sequence or character XML
 * forbids, using has_only_xml_characters. A Scanner then walks the bytes once with a single
 * cursor: it skips an optional three-byte prefix and an XML declaration, accepts blanks, comments
 * and processing instructions around exactly one root element, and checks that root with a stack
 * of open tags. Each element no more than depth levels below the root, whose parent is also
 * recorded, gets an Outline_element with its name and the offsets of its start and end tags;
 * deeper elements are checked but not recorded.
 */
#include "model/xml_outline.h"

#include "model/sbml_text.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ASCII bytes from the blank up are accepted one at a time; every other byte, including tab, line
// feed and carriage return, goes to xml_char_length. An empty text is accepted.
bool has_only_xml_characters(std::string_view text) {
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    const unsigned char* at = begin;
    while (at < end) {
#if defined(__SSE2__)
        // Sixteen bytes at a time past the ordinary ones (signed: bytes past ASCII count as below the
        // blank).
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
            // For example, a 0x0B byte at offset 5 of the block sets bit 5 of mask, while tab,
            // line feed and carriage return are masked out of the hits.
            const __m128i hits = _mm_andnot_si128(blanks, _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
            const int mask = _mm_movemask_epi8(hits);
            if (mask != 0) {
                // ctz gives the offset of the first flagged byte; the bytes before it are plain
                // ASCII and are passed over.
                at += __builtin_ctz(static_cast<unsigned>(mask));
                break;
            }
            at += 16;
        }
        // The vector loop may have consumed the whole text, in which case nothing is left for the
        // byte check.
        if (at >= end) {
            break;
        }
#endif
        const unsigned char c = *at;
        if (c >= 0x20 && c < 0x80) {
            ++at;
            continue;
        }
        // A multi-byte character advances the cursor by its full length; a non-positive length
        // means a bad sequence or a forbidden character and ends the check.
        const int length = xml_char_length(text, static_cast<std::size_t>(at - begin));
        if (length <= 0) {
            return false;
        }
        at += length;
    }
    return true;
}

namespace {

// Classes of bytes, looked up once per byte.
enum : unsigned char {
    // Bit flags, so that one table entry can mark a byte as a name start, a name character and a
    // text stop at once.
    byte_name_start = 2,
    byte_name = 4,
    byte_text_stop = 8, // ends plain character data: "<", "&", "]"
};

// Each byte from 0x80 up counts as a name start and a name character, so UTF-8 names pass byte by
// byte without decoding; digits, "-" and "." can only continue a name.
const std::array<unsigned char, 256> byte_classes = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool start =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[c] = static_cast<unsigned char>((start ? byte_name_start : 0) | (name ? byte_name : 0));
    }
    for (const int c : {'<', '&', ']'}) {
        classes[c] |= byte_text_stop;
    }
    return classes;
}();

bool has_class(char c, unsigned char which) {
    return (byte_classes[static_cast<unsigned char>(c)] & which) != 0;
}

bool is_name_start(char c) {
    return has_class(c, byte_name_start);
}

bool is_name_char(char c) {
    return has_class(c, byte_name);
}

// The Char production of XML 1.0: the three blanks, then ranges that leave out the surrogates,
// U+FFFE and U+FFFF.
bool is_xml_code_point(unsigned long code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// p_ is the one cursor that all methods share: each method starts at the first byte of a
// construct, leaves p_ just past it on success, and returns false at the first error, which fails
// the whole text.
class Scanner {
  public:
    Scanner(std::string_view text, unsigned depth) : s_(text.data()), n_(text.size()), depth_(depth) {}

    bool run(Outline_element& root) {
        // Three leading bytes equal to this prefix are skipped, and the declaration is looked for
        // after them.
        if (n_ >= 3 && std::memcmp(s_, "\xEF\xBB\xBF", 3) == 0) {
            p_ = 3;
        }
        // The declaration is taken only when "<?xml" is followed by a blank or "?".
        // "<?xml-stylesheet" therefore goes to instruction, which accepts it, while a bare "<?xml"
        // at the end reaches instruction and is refused.
        if (starts("<?xml") && p_ + 5 < n_ && (is_xml_space(s_[p_ + 5]) || s_[p_ + 5] == '?') &&
            !declaration()) {
            return false;
        }
        // Comments and instructions may stand before and after the root, but only one root element
        // is allowed.
        bool had_root = false;
        for (;;) {
            while (p_ < n_ && is_xml_space(s_[p_])) {
                ++p_;
            }
            if (p_ >= n_) {
                // Reaching the end counts as success only after a root, so an empty or all-blank
                // text gives false.
                return had_root;
            }
            if (starts("<!--")) {
                if (!comment()) {
                    return false;
                }
            } else if (starts("<?")) {
                if (!instruction()) {
                    return false;
                }
            } else if (!had_root && p_ + 1 < n_ && s_[p_] == '<' && is_name_start(s_[p_ + 1])) {
                if (!element(root)) {
                    return false;
                }
                had_root = true;
            } else {
                return false; // a document type declaration, text, or a second root
            }
        }
    }

  private:
    // The first place from from holding a, b or c; n_ without one.
    std::size_t find_any(std::size_t from, char a, char b, char c) const {
        const char* at = s_ + from;
        const char* const end = s_ + n_;
#if defined(__SSE2__)
        // Each block of sixteen bytes is compared with all three targets at once; the lowest set
        // mask bit is the first match, and fewer than sixteen remaining bytes are checked one by
        // one.
        const __m128i va = _mm_set1_epi8(a);
        const __m128i vb = _mm_set1_epi8(b);
        const __m128i vc = _mm_set1_epi8(c);
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i hits =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, va), _mm_cmpeq_epi8(bytes, vb)),
                             _mm_cmpeq_epi8(bytes, vc));
            const int mask = _mm_movemask_epi8(hits);
            if (mask != 0) {
                return static_cast<std::size_t>(at - s_) +
                       static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            }
            at += 16;
        }
#endif
        for (; at < end; ++at) {
            if (*at == a || *at == b || *at == c) {
                return static_cast<std::size_t>(at - s_);
            }
        }
        return n_;
    }

    bool starts(const char* prefix) const {
        const std::size_t size = std::strlen(prefix);
        // The remaining length is compared first, so memcmp stays inside the text.
        return n_ - p_ >= size && std::memcmp(s_ + p_, prefix, size) == 0;
    }

    std::size_t find(const char* what, std::size_t from) const {
        const std::string_view all(s_, n_);
        return all.find(what, from);
    }

    // The declaration's encoding, if any, must be UTF-8 when the text is not plain ASCII: the
    // reader takes the bytes as UTF-8.
    bool declaration() {
        // The declaration runs to the first "?>"; only its encoding is checked.
        const std::size_t close = find("?>", p_);
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view inside(s_ + p_, close - p_);
        const std::size_t encoding = inside.find("encoding");
        if (encoding != std::string_view::npos) {
            // The value lies between the first quote after the word and the next quote of the same
            // kind. For example, encoding='ISO-8859-1' lowers to "iso-8859-1", which passes only
            // when every byte of the text is below 0x80.
            std::size_t at = inside.find_first_of("\"'", encoding);
            if (at == std::string_view::npos) {
                return false;
            }
            const std::size_t stop = inside.find(inside[at], at + 1);
            if (stop == std::string_view::npos) {
                return false;
            }
            std::string name(inside.substr(at + 1, stop - at - 1));
            for (char& c : name) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (name != "utf-8" && name != "utf8") {
                // For any encoding other than UTF-8, the whole text must be ASCII, not just the
                // part after the declaration.
                for (std::size_t i = 0; i < n_; ++i) {
                    if (static_cast<unsigned char>(s_[i]) >= 0x80) {
                        return false;
                    }
                }
            }
        }
        p_ = close + 2;
        return true;
    }

    bool comment() {
        // The search starts after "<!--", so "<!-->" does not close itself.
        const std::size_t close = find("-->", p_ + 4);
        // "--" may not stand inside a comment, nor may it end in "-".
        if (close == std::string_view::npos || find("--", p_ + 4) != close) {
            // For "<!-- a --->", the first "--" lies one byte before the "-->" that was found, so
            // the comment is refused; the same happens for any "--" inside.
            return false;
        }
        p_ = close + 3;
        return true;
    }

    bool instruction() {
        std::size_t at = p_ + 2;
        const std::size_t name = at;
        // The target name must follow "<?" directly; a target spelled xml in any case is refused,
        // so a declaration after the start is an error.
        if (at >= n_ || !is_name_start(s_[at])) {
            return false;
        }
        while (at < n_ && is_name_char(s_[at])) {
            ++at;
        }
        if (at - name == 3 && (s_[name] | 0x20) == 'x' && (s_[name + 1] | 0x20) == 'm' &&
            (s_[name + 2] | 0x20) == 'l') {
            return false;
        }
        const std::size_t close = find("?>", at);
        // Any content after the target must begin with a blank; "<?pi?>", with nothing after the
        // name, passes because close equals at.
        if (close == std::string_view::npos || (close > at && !is_xml_space(s_[at]))) {
            return false;
        }
        p_ = close + 2;
        return true;
    }

    bool reference() {
        // s_[p_] is '&'.
        const std::size_t semicolon = find(";", p_);
        // Only the five predefined entities and character references pass, with at most 11
        // characters between "&" and ";".
        if (semicolon == std::string_view::npos || semicolon - p_ > 12) {
            return false;
        }
        const std::string_view name(s_ + p_ + 1, semicolon - p_ - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") {
            p_ = semicolon + 1;
            return true;
        }
        if (name.size() < 2 || name[0] != '#') {
            return false;
        }
        // Only a lowercase "x" starts a hex reference, so "&#X41;" fails at the digit "X".
        const bool hex = name[1] == 'x';
        const std::size_t first = hex ? 2 : 1;
        if (name.size() <= first) {
            return false;
        }
        unsigned long code = 0;
        for (std::size_t i = first; i < name.size(); ++i) {
            const char c = name[i];
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return false;
            }
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        // For example, "&#x1F600;" gives 0x1F600, which is in range, while "&#0;" gives 0 and is
        // refused.
        if (!is_xml_code_point(code)) {
            return false;
        }
        p_ = semicolon + 1;
        return true;
    }

    std::string_view name() {
        const std::size_t start = p_;
        // When no name starts at the cursor, the result is empty and p_ stays where it was.
        if (p_ >= n_ || !is_name_start(s_[p_])) {
            return {};
        }
        while (p_ < n_ && is_name_char(s_[p_])) {
            ++p_;
        }
        return std::string_view(s_ + start, p_ - start);
    }

    // A start tag from its "<"; open is false for an empty-element tag.
    bool start_tag(std::string_view& tag_name, bool& open) {
        ++p_;
        tag_name = name();
        if (tag_name.empty()) {
            return false;
        }
        attributes_.clear();
        for (;;) {
            const std::size_t before = p_;
            while (p_ < n_ && is_xml_space(s_[p_])) {
                ++p_;
            }
            if (p_ >= n_) {
                return false;
            }
            if (s_[p_] == '>') {
                ++p_;
                open = true;
                return true;
            }
            if (s_[p_] == '/') {
                if (p_ + 1 >= n_ || s_[p_ + 1] != '>') {
                    return false;
                }
                p_ += 2;
                open = false;
                return true;
            }
            // p_ equal to before means no blank was skipped since the tag name or the last value.
            if (p_ == before) {
                return false; // attributes are set apart by blanks
            }
            const std::string_view attribute = name();
            if (attribute.empty()) {
                return false;
            }
            // Looked up by name past a few: a tag may carry thousands (a root declaring every prefix).
            if (attributes_.size() < 16) {
                for (const std::string_view& other : attributes_) {
                    if (other == attribute) {
                        return false;
                    }
                }
                attributes_.push_back(attribute);
                // At the sixteenth name, the set is filled with all the names so far, so later
                // names are checked against every earlier one; attributes_ is cleared for each
                // tag, and the set is refilled only when a tag reaches sixteen.
                if (attributes_.size() == 16) {
                    many_attributes_.clear();
                    many_attributes_.insert(attributes_.begin(), attributes_.end());
                }
            } else if (!many_attributes_.insert(attribute).second) {
                return false;
            }
            while (p_ < n_ && is_xml_space(s_[p_])) {
                ++p_;
            }
            if (p_ >= n_ || s_[p_] != '=') {
                return false;
            }
            ++p_;
            while (p_ < n_ && is_xml_space(s_[p_])) {
                ++p_;
            }
            if (p_ >= n_ || (s_[p_] != '"' && s_[p_] != '\'')) {
                return false;
            }
            const char quote = s_[p_++];
            // The value runs to the quote; "<" may not stand in it, "&" only as a reference.
            for (;;) {
                // For example, in a="x&amp;y" the search stops at "&", reference moves past
                // "&amp;", and the next search finds the closing quote; the other kind of quote
                // may stand inside the value.
                p_ = find_any(p_, quote, '<', '&');
                if (p_ >= n_ || s_[p_] == '<') {
                    return false;
                }
                if (s_[p_] == quote) {
                    ++p_;
                    break;
                }
                if (!reference()) {
                    return false;
                }
            }
        }
    }

    // Character data up to the next "<": references as XML has them, and no "]]>".
    bool text() {
        for (;;) {
            p_ = find_any(p_, '<', '&', ']');
            // Returns true at a "<" or at the end of the text; element decides whether the end is
            // an error.
            if (p_ >= n_ || s_[p_] == '<') {
                return true;
            }
            if (s_[p_] == '&') {
                if (!reference()) {
                    return false;
                }
            } else if (n_ - p_ >= 3 && s_[p_ + 1] == ']' && s_[p_ + 2] == '>') {
                return false;
            } else {
                ++p_;
            }
        }
    }

    // The root element and everything in it.
    bool element(Outline_element& root) {
        struct Open {
            std::string_view name;
            Outline_element* outline; // null below the depth asked for
        };
        std::vector<Open> open;
        for (;;) {
            // Text is scanned only while a tag is open, and reaching the end of the text inside
            // the root is an error.
            if (!open.empty() && s_[p_] != '<') {
                if (!text()) {
                    return false;
                }
                if (p_ >= n_) {
                    return false;
                }
                continue;
            }
            if (starts("</")) {
                const std::size_t close_start = p_;
                p_ += 2;
                // An end tag may have blanks before ">" but no attributes.
                const std::string_view tag_name = name();
                while (p_ < n_ && is_xml_space(s_[p_])) {
                    ++p_;
                }
                if (open.empty() || tag_name != open.back().name || p_ >= n_ || s_[p_] != '>') {
                    return false;
                }
                ++p_;
                // Only recorded elements get end-tag offsets: close_start at the "<" of "</" and
                // end just past ">".
                if (Outline_element* outline = open.back().outline) {
                    outline->span.close_start = close_start;
                    outline->span.end = p_;
                }
                open.pop_back();
                if (open.empty()) {
                    return true;
                }
            } else if (starts("<!--")) {
                if (open.empty() || !comment()) {
                    return false;
                }
            } else if (starts("<![CDATA[")) {
                // CDATA content is skipped up to the first "]]>"; outline_xml has already checked
                // its characters.
                const std::size_t close = find("]]>", p_ + 9);
                if (open.empty() || close == std::string_view::npos) {
                    return false;
                }
                p_ = close + 3;
            } else if (starts("<?")) {
                if (open.empty() || !instruction()) {
                    return false;
                }
            } else {
                const std::size_t start = p_;
                std::string_view tag_name;
                bool is_open = false;
                if (!start_tag(tag_name, is_open)) {
                    return false;
                }
                Outline_element* outline = nullptr;
                // depth counts the open ancestors. With depth_ 1, the root (0) and its children
                // (1) are recorded, grandchildren (2) are not, and nothing under an unrecorded
                // element is recorded.
                const std::size_t depth = open.size();
                if (depth == 0) {
                    outline = &root;
                } else if (depth <= depth_ && open.back().outline != nullptr) {
                    open.back().outline->children.emplace_back();
                    outline = &open.back().outline->children.back();
                }
                if (outline != nullptr) {
                    outline->name = tag_name;
                    outline->span.start = start;
                    outline->span.open_end = p_;
                    // close_start and end equal open_end, which is the final span of an
                    // empty-element tag; an open element gets its own values at its end tag.
                    outline->span.close_start = p_;
                    outline->span.end = p_;
                }
                if (is_open) {
                    open.push_back(Open{tag_name, outline});
                } else if (open.empty()) {
                    return true;
                }
            }
            // Any branch can leave p_ at the end of the text, which is an error while the root is
            // still open.
            if (p_ >= n_) {
                return false;
            }
        }
    }

    const char* s_;
    std::size_t n_;
    unsigned depth_;
    std::size_t p_ = 0;
    std::vector<std::string_view> attributes_;
    std::unordered_set<std::string_view> many_attributes_; // the names of a tag's attributes past 16
};

} // namespace

bool outline_xml(std::string_view text, unsigned depth, Outline_element& root) {
    // root is reset first, so after a failure it holds only what the scanner recorded before the
    // error.
    root = Outline_element();
    // The character check covers the whole text first, so the scanner only has to check structure.
    if (!has_only_xml_characters(text)) {
        return false;
    }
    Scanner scanner(text, depth);
    return scanner.run(root);
}
