/*
 * Turns UTF-8 bytes into code points in one forward pass: decode() asks next() for the code point
 * at the current byte, moves on by the length it reports, and keeps the result unless it is a
 * control character.
 */
#include "platform/ui/BoundedText.h"

#include <algorithm>

namespace runtime::ui {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at text[i], and how many bytes it takes; a broken sequence is one
// byte of U+FFFD, so decoding always moves on.
char32_t next(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t count = 0;
    // `least` is the smallest code point that needs this many bytes, which exposes overlong forms:
    // C0 80 yields 0, below 0x80, and is refused.
    char32_t cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    if (i + count >= text.size()) return kReplacement;
    for (std::size_t k = 1; k <= count; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    // The length grows only after every check has passed, so a broken sequence consumes its lead
    // byte alone and the next byte is decoded afresh: E2 41 42 gives U+FFFD, 'A', 'B'.
    length = count + 1;
    return cp;
}

bool isControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::u32string BoundedText::decode(std::string_view utf8, std::size_t maxCodePoints) {
    std::u32string out;
    out.reserve(std::min(utf8.size(), maxCodePoints));
    for (std::size_t i = 0; i < utf8.size() && out.size() < maxCodePoints;) {
        std::size_t length = 1;
        const char32_t cp = next(utf8, i, length);
        i += length;
        if (cp == U'\n' || !isControl(cp)) out.push_back(cp);
    }
    return out;
}

}  // namespace runtime::ui
