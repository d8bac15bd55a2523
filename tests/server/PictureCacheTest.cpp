#include <gtest/gtest.h>

#include "server/PictureCache.h"

namespace tarvena {
namespace {

// A store of one picture per name that counts how often it is read.
struct FakeStore {
    std::optional<StampPicture> picture;
    int reads = 0;

    PictureCache::Read reader() {
        return [this] {
            ++reads;
            return picture;
        };
    }
};

StampPicture jpeg(std::vector<std::uint8_t> bytes) {
    return {"image/jpeg", std::move(bytes)};
}

// The same bytes again keep their tags; other bytes of the same length under the same name get a
// tag and a time of their own, and so does the first picture when it comes back.
TEST(PictureCacheTest, KnowsAPictureAgainAndNoticesEveryChange) {
    PictureCache cache;
    FakeStore store;
    const std::vector<std::uint8_t> first(30000, 7);
    std::vector<std::uint8_t> second = first;
    second[29999] = 8;
    int revision = 0;
    auto next = [&](const std::vector<std::uint8_t>& bytes) {
        store.picture = jpeg(bytes);
        return cache.get("sello-01.jpg", std::to_string(++revision), store.reader());
    };

    const auto tags = next(first);
    const auto again = next(first);
    EXPECT_EQ(again->etag, tags->etag);
    EXPECT_EQ(again->lastModified, tags->lastModified);

    const auto changed = next(second);
    EXPECT_NE(changed->etag, tags->etag);
    EXPECT_NE(changed->lastModified, tags->lastModified);
    EXPECT_EQ(next(second)->etag, changed->etag);

    const auto back = next(first);
    EXPECT_EQ(back->etag, tags->etag);
    EXPECT_NE(back->lastModified, changed->lastModified);
    // Another name is another picture, whatever its bytes.
    EXPECT_EQ(cache.get("sello-02.jpg", "1", store.reader())->etag, tags->etag);
}

// While the store's revision stays, the kept picture is served without reading the store, the same
// bytes to every reply; a new revision reads it again, and a picture gone from the store is gone.
TEST(PictureCacheTest, ReadsTheStoreOnlyWhenItsRevisionChanges) {
    PictureCache cache;
    FakeStore store{jpeg(std::vector<std::uint8_t>(1000, 1))};
    const auto first = cache.get("sello-01.jpg", "r1", store.reader());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->bytes, std::string(1000, '\1'));
    EXPECT_EQ(first->contentType, "image/jpeg");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get("sello-01.jpg", "r1", store.reader()), first);
    EXPECT_EQ(store.reads, 1);

    store.picture->bytes[0] = 2;
    const auto changed = cache.get("sello-01.jpg", "r2", store.reader());
    EXPECT_EQ(store.reads, 2);
    EXPECT_EQ((*changed->bytes)[0], '\2');
    EXPECT_NE(changed->etag, first->etag);
    EXPECT_EQ(*first->bytes, std::string(1000, '\1')) << "a reply under way keeps the bytes it sends";

    store.picture.reset();
    EXPECT_FALSE(cache.get("sello-01.jpg", "r3", store.reader()));
    EXPECT_FALSE(cache.get("sello-01.jpg", "r3", store.reader()));
    EXPECT_EQ(store.reads, 4) << "nothing is kept for a missing picture";
}

// Past the bound, a picture is read each time and keeps the tags it had.
TEST(PictureCacheTest, PicturesPastTheBoundAreReadEachTimeWithTheSameTags) {
    PictureCache cache(1500);
    FakeStore small{jpeg(std::vector<std::uint8_t>(1000, 1))},
        large{jpeg(std::vector<std::uint8_t>(1000, 2))};
    const auto kept = cache.get("small.jpg", "1", small.reader());
    const auto first = cache.get("large.jpg", "1", large.reader());
    const auto again = cache.get("large.jpg", "1", large.reader());
    EXPECT_EQ(large.reads, 2);
    EXPECT_EQ(again->etag, first->etag);
    EXPECT_EQ(again->lastModified, first->lastModified);
    EXPECT_EQ(cache.get("small.jpg", "1", small.reader()), kept);
    EXPECT_EQ(small.reads, 1);
}

}  // namespace
}  // namespace tarvena
