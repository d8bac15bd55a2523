/*
 * Runs ByteRange::of over a table of range headers for a 1000-byte body and compares the first
 * byte and length it gives. A header that yields no usable range must give an empty optional.
 */
#include <gtest/gtest.h>

#include "server/ByteRange.h"

namespace tarvena {
namespace {

TEST(ByteRangeTest, FitsOneRangeToTheBodyAndIgnoresTheRest) {
    struct Case {
        const char* header;
        std::optional<ByteRange> expected;  // of a 1000-byte body
    };
    // The last position in a header is inclusive, so 0-99 is 100 bytes. A suffix counts back from
    // the end: -10 starts at 1000 - 10 = 990, and -5000 is cut to the whole body.
    const std::vector<Case> cases = {
        {"bytes=0-99", ByteRange{0, 100}},
        {"bytes=100-", ByteRange{100, 900}},
        {"bytes=-10", ByteRange{990, 10}},
        {"bytes=-5000", ByteRange{0, 1000}},
        {"bytes=990-99999999", ByteRange{990, 10}},
        {" bytes= 5 - 5 ", ByteRange{5, 1}},
        {"bytes=999-999", ByteRange{999, 1}},
        // No byte of the body, several ranges, or no plain byte range: the whole body.
        {"bytes=1000-", std::nullopt},
        {"bytes=-0", std::nullopt},
        {"bytes=20-10", std::nullopt},
        {"bytes=0-10,20-30", std::nullopt},
        {"bytes=+5-10", std::nullopt},
        {"bytes=5", std::nullopt},
        {"bytes=a-b", std::nullopt},
        {"bytes=-", std::nullopt},
        {"items=0-10", std::nullopt},
        {"bytes=99999999999999999999999-", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const auto range = ByteRange::of(c.header, 1000);
        ASSERT_EQ(range.has_value(), c.expected.has_value());
        // Both optionals are empty here, as the assertion above has matched them.
        if (!range) continue;
        EXPECT_EQ(range->first, c.expected->first);
        EXPECT_EQ(range->length, c.expected->length);
    }
    EXPECT_FALSE(ByteRange::of("bytes=-10", 0));  // an empty body has no range
    EXPECT_FALSE(ByteRange::of("bytes=0-", 0));
}

}  // namespace
}  // namespace tarvena
