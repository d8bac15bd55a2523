/*
 * Tests a disk cache that keeps bytes by address and version, using real files in a temporary
 * folder. The tests store a known byte pattern and look it up through the same cache object or
 * through a second one opened on the same folder, as a later run would. A parameterised suite
 * damages a stored entry in one way at a time and expects a miss, a deleted file and a working
 * store afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/web/VersionCache.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

// Gives repeatable bytes: 7, 138, then 269 reduced to 13. As 131 is odd, 256 values pass before
// the sequence repeats, so a lost or shifted byte shows up in a comparison.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class VersionCacheTest : public ::testing::Test {
protected:
    TemporaryFolder temp;
    // Two nested levels below the temporary folder, so the cache has to create the parent as well.
    // The cache member takes this path and must stay declared after it.
    fs::path folder = temp.path() / "persistent" / "cache";
    VersionCache cache{folder};
    const std::string url = "http://127.0.0.1/tarvena/Assets/Android/luna";
};

TEST_F(VersionCacheTest, CreatesItsFolderAndIsReady) {
    EXPECT_TRUE(cache.isReady());
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(VersionCacheTest, NotReadyWhenTheFolderCannotBeMade) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    std::ofstream(temp.path() / "plainfile") << "x";
    VersionCache blocked(temp.path() / "plainfile" / "cache");
    EXPECT_FALSE(blocked.isReady());
    // A cache that is not ready answers with false or no value, so callers need no special case
    // for it.
    EXPECT_FALSE(blocked.store(url, 1, pattern(4)));
    EXPECT_FALSE(blocked.find(url, 1).has_value());
}

TEST_F(VersionCacheTest, StoredEntryIsFoundAtItsVersionOnly) {
    const auto payload = pattern(100000);
    ASSERT_TRUE(cache.store(url, 7, payload));
    // An empty optional never equals a vector, so this checks both the hit and its contents.
    EXPECT_EQ(cache.find(url, 7), payload);
    EXPECT_FALSE(cache.find(url, 6).has_value());
    EXPECT_FALSE(cache.find(url + "x", 7).has_value());
    // A second cache object on the same folder (the next run) sees it too.
    VersionCache nextRun(folder);
    EXPECT_EQ(nextRun.find(url, 7), payload);
}

TEST_F(VersionCacheTest, EmptyPayloadRoundTrips) {
    ASSERT_TRUE(cache.store(url, 1, {}));
    auto found = cache.find(url, 1);
    // Presence is checked apart from the contents, because a stored empty payload must not look
    // like a miss.
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
}

TEST_F(VersionCacheTest, NewerVersionRemovesOlderOnesOfThatAddressOnly) {
    const std::string other = "http://127.0.0.1/tarvena/Assets/Android/catedral";
    ASSERT_TRUE(cache.store(url, 1, pattern(10)));
    ASSERT_TRUE(cache.store(url, 2, pattern(20)));
    ASSERT_TRUE(cache.store(other, 1, pattern(30)));
    ASSERT_TRUE(cache.store(url, 3, pattern(40)));
    EXPECT_FALSE(cache.find(url, 1).has_value());
    EXPECT_FALSE(cache.find(url, 2).has_value());
    EXPECT_EQ(cache.find(url, 3), pattern(40));
    EXPECT_EQ(cache.find(other, 1), pattern(30));
    // Leaves version 3 of the first address and version 1 of the other. Counting files shows that
    // the older ones are deleted and not just hidden.
    EXPECT_EQ(filesIn(folder).size(), 2u);
}

// Damage the entry on disk in a given way; every one of them must be a miss and remove the file.
struct Damage {
    // Also becomes the test's name, so it has to be made of letters and digits.
    const char* name;
    void (*apply)(const fs::path&);
};

void flipByte(const fs::path& path, std::streamoff offset) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(offset);
    char c = 0;
    f.read(&c, 1);
    // XOR with a single bit always changes the byte, whatever it was before.
    c = static_cast<char>(c ^ 0x10);
    // Reading moved the position forward, and a file stream needs a seek between reading and
    // writing anyway.
    f.seekp(offset);
    f.write(&c, 1);
}

class VersionCacheDamageTest : public VersionCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(VersionCacheDamageTest, DamagedEntryIsAMissAndIsRemoved) {
    ASSERT_TRUE(cache.store(url, 5, pattern(5000)));
    const fs::path path = cache.entryPath(url, 5);
    ASSERT_TRUE(fs::exists(path));
    GetParam().apply(path);
    EXPECT_FALSE(cache.find(url, 5).has_value());
    EXPECT_FALSE(fs::exists(path));
    // And it can be stored again afterwards.
    ASSERT_TRUE(cache.store(url, 5, pattern(5000)));
    EXPECT_EQ(cache.find(url, 5), pattern(5000));
}

// The cases cover files that are too short, too long, or of the right length with one bit changed.
// The lambdas capture nothing, so they convert to the plain function pointer in Damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCacheDamageTest,
    ::testing::Values(
        Damage{"TruncatedPayload", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
        Damage{"TruncatedToHalfHeader", [](const fs::path& p) { fs::resize_file(p, 20); }},
        Damage{"Empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
        Damage{"Extended",
               [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "tail"; }},
        Damage{"PayloadBitFlip",
               [](const fs::path& p) { flipByte(p, static_cast<std::streamoff>(fs::file_size(p)) - 100); }},
        Damage{"MagicBitFlip", [](const fs::path& p) { flipByte(p, 0); }},
        Damage{"VersionBitFlip", [](const fs::path& p) { flipByte(p, 8); }},
        Damage{"SizeBitFlip", [](const fs::path& p) { flipByte(p, 16); }},
        Damage{"UrlBitFlip", [](const fs::path& p) { flipByte(p, 45); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(VersionCacheTest, EntryOfAnotherAddressUnderTheSameFileNameIsAMissAndIsKept) {
    // Stands in for a hash collision: another address's valid entry where ours would be.
    const std::string other = "http://127.0.0.1/other";
    ASSERT_TRUE(cache.store(other, 1, pattern(10)));
    fs::rename(cache.entryPath(other, 1), cache.entryPath(url, 1));
    EXPECT_FALSE(cache.find(url, 1).has_value());
    // The file is intact and belongs to another address, so unlike a damaged entry it must survive
    // the miss.
    EXPECT_TRUE(fs::exists(cache.entryPath(url, 1)));
}

TEST_F(VersionCacheTest, LeftoverTemporaryOfACrashedWriteIsRemovedOnOpen) {
    // The fixture's cache is already open at this point, so a second one is opened below to
    // trigger the clean-up.
    std::ofstream(folder / "0123456789abcdef-1.entry.tmp-999999999-1") << "half";
    VersionCache nextRun(folder);
    EXPECT_TRUE(filesIn(folder).empty());
}

}  // namespace
}  // namespace runtime
