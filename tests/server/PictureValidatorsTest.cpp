#include <gtest/gtest.h>

#include "server/PictureValidators.h"

namespace tarvena {
namespace {

// The same bytes again keep their tags; other bytes of the same length under the same name get a
// tag and a time of their own, and so does the first picture when it comes back.
TEST(PictureValidatorsTest, KnowsAPictureAgainAndNoticesEveryChange) {
    PictureValidators validators;
    const std::vector<std::uint8_t> first(30000, 7);
    std::vector<std::uint8_t> second = first;
    second[29999] = 8;

    const auto tags = validators.of("sello-01.jpg", first);
    const auto again = validators.of("sello-01.jpg", first);
    EXPECT_EQ(again.etag, tags.etag);
    EXPECT_EQ(again.lastModified, tags.lastModified);

    const auto changed = validators.of("sello-01.jpg", second);
    EXPECT_NE(changed.etag, tags.etag);
    EXPECT_NE(changed.lastModified, tags.lastModified);
    EXPECT_EQ(validators.of("sello-01.jpg", second).etag, changed.etag);

    const auto back = validators.of("sello-01.jpg", first);
    EXPECT_EQ(back.etag, tags.etag);
    EXPECT_NE(back.lastModified, changed.lastModified);
    // Another name is another picture, whatever its bytes.
    EXPECT_EQ(validators.of("sello-02.jpg", first).etag, tags.etag);
}

}  // namespace
}  // namespace tarvena
