/*
 * Checks that decoding UTF-8 for the UI survives broken input, drops control characters other than
 * the line break, and stops at a bound.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/BoundedText.h"

using runtime::ui::BoundedText;

TEST(BoundedText, DecodesUtf8AndReplacesWhatIsBroken) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u32string expected;
    };
    // Each rejected byte gives its own U+FFFD, so the three-byte surrogate gives three, while
    // plain text after a stray lead byte is kept.
    const Case cases[] = {
        {"accents", "Búsqueda Año Cataluña", U"Búsqueda Año Cataluña"},
        {"four-byte sequence", "a\xF0\x9F\x93\xAE", U"a\U0001F4EE"},
        {"a lone continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a sequence cut at the end", "A\xC3", U"A\uFFFD"},
        {"a lead byte followed by plain text",
         "\xE2"
         "ab",
         U"\uFFFDab"},
        {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"control characters go, line breaks stay", "a\tb\x1b[2J\nc\r", U"ab[2J\nc"},
        {"a NUL in the middle", std::string("a\0b", 3), U"ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoundedText::decode(c.utf8), c.expected) << c.what;
}

TEST(BoundedText, KeepsNoMoreThanItsBound) {
    const std::string huge(1 << 20, 'x');
    EXPECT_EQ(BoundedText::decode(huge).size(), BoundedText::kMaxCodePoints);
    // The bound counts code points, not bytes: "ñññ" is six bytes, and the two characters kept
    // take four.
    EXPECT_EQ(BoundedText::decode("ñññ", 2), U"ññ");
}
