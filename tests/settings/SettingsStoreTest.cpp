/*
 * Writes settings through a store and reads them back, often through a second store opened on the
 * same file, which tells what reached the disk from what the first store merely remembers. The
 * fixture's open() and note() gather failure messages in errors, so a test can demand silence or
 * exact wording. The later tests disturb the folder between calls, with stray files or a folder in
 * the file's place, and check that stored values survive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using runtime::SettingsStore;
using runtime::SettingsValue;

class SettingsStoreTest : public SettingsFixture {};

// Lets floats be compared by representation: -0.f equals 0.f under ==, but their bits are
// 0x80000000 and 0.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatWithBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(SettingsStoreTest, EveryTypeReadsBackExactlyAfterReopening) {
    const std::vector<std::pair<std::string, SettingsValue>> cases = {
        {"Idioma", 1},
        {"zero", 0},
        {"negative", -7},
        {"smallest", std::numeric_limits<int>::min()},
        {"largest", std::numeric_limits<int>::max()},
        {"Speed", 12.5f},
        {"tenth", 0.1f},
        {"third", 1.f / 3.f},
        {"negativeZero", -0.f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"tiny", std::numeric_limits<float>::min()},
        {"huge", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"minusInfinite", -std::numeric_limits<float>::infinity()},
        {"empty", std::string()},
        {"text", std::string("Ñandú «sello» 1€")},
        {"quotes", std::string("a \"quoted\" \\ back\nslash\ttab\x01")},
        {"number-looking", std::string("12")},
        {"clave con espacios", std::string("valor")},
    };
    {
        auto store = open();
        for (const auto& [key, value] : cases) {
            // The alternative held by the variant picks the setter, so an int and a float are
            // stored under their own types.
            bool written = std::visit(
                [&](const auto& v) -> bool {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) return note(store.setInt(key, v));
                    if constexpr (std::is_same_v<T, float>) return note(store.setFloat(key, v));
                    if constexpr (std::is_same_v<T, std::string>) return note(store.setString(key, v));
                },
                value);
            EXPECT_TRUE(written) << key;
            // The streamed errors.back() is evaluated only when the check fails, that is, when
            // errors has an entry.
            EXPECT_TRUE(errors.empty()) << errors.back();
        }
    }
    auto reopened = open();
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(reopened.has(key));
        if (auto i = std::get_if<int>(&value)) {
            // The fallbacks 99, 99.f and "fallback" are not among the cases, so a value that was
            // lost cannot pass for one that was read.
            EXPECT_EQ(reopened.getInt(key, 99), *i);
        } else if (auto f = std::get_if<float>(&value)) {
            EXPECT_EQ(bitsOf(reopened.getFloat(key, 99.f)), bitsOf(*f));
        } else {
            EXPECT_EQ(reopened.getString(key, "fallback"), std::get<std::string>(value));
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsStoreTest, NotANumberReadsBackAsNotANumber) {
    // An exponent of all ones with a nonzero fraction is a NaN.
    ASSERT_TRUE(note(open().setFloat("Speed", floatWithBits(0x7fc00000))));
    // NaN differs even from itself, so isnan is needed; the fallback 1.f would fail it.
    EXPECT_TRUE(std::isnan(open().getFloat("Speed", 1.f)));
}

TEST_F(SettingsStoreTest, ReadsOfAnotherTypeGiveTheFallback) {
    auto store = open();
    ASSERT_TRUE(note(store.setInt("Idioma", 1)));
    ASSERT_TRUE(note(store.setFloat("Speed", 12.5f)));
    ASSERT_TRUE(note(store.setString("Nombre", "Ana")));

    // The stored 1 is not converted to 1.f: a key of another type answers like a missing one.
    EXPECT_EQ(store.getFloat("Idioma", 3.f), 3.f);
    EXPECT_EQ(store.getString("Idioma", "x"), "x");
    EXPECT_EQ(store.getInt("Speed", 4), 4);
    EXPECT_EQ(store.getInt("Nombre", 5), 5);
    EXPECT_EQ(store.getFloat("Nombre", 6.f), 6.f);
    EXPECT_EQ(store.getInt("Sesiones", 8), 8);
    EXPECT_FALSE(store.has("Sesiones"));
}

TEST_F(SettingsStoreTest, ANewValueReplacesTheOldOneAndItsType) {
    auto store = open();
    ASSERT_TRUE(note(store.setInt("Speed", 10)));
    ASSERT_TRUE(note(store.setFloat("Speed", 11.5f)));
    EXPECT_EQ(open().getFloat("Speed"), 11.5f);
    // -1 shows that the earlier int 10 is gone, not hidden behind the float.
    EXPECT_EQ(open().getInt("Speed", -1), -1);
}

TEST_F(SettingsStoreTest, RemoveReachesTheDisk) {
    auto store = open();
    ASSERT_TRUE(note(store.setInt("Valorado", 1)));
    ASSERT_TRUE(note(store.setInt("Sesiones", 4)));
    ASSERT_TRUE(note(store.remove("Valorado")));
    // Removing an absent key counts as success.
    ASSERT_TRUE(note(store.remove("never-there")));
    EXPECT_FALSE(store.has("Valorado"));
    auto reopened = open();
    EXPECT_FALSE(reopened.has("Valorado"));
    EXPECT_EQ(reopened.getInt("Sesiones"), 4);
}

TEST_F(SettingsStoreTest, AMissingFileIsAnEmptyStoreAndNoError) {
    auto store = open();
    EXPECT_FALSE(store.has("Idioma"));
    EXPECT_EQ(store.getInt("Idioma"), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading alone must not create the file";
}

TEST_F(SettingsStoreTest, TheFirstWriteCreatesMissingFolders) {
    // Changed before the first open(), which hands file to the store.
    file = folder.path() / "persistent" / "data" / "settings.json";
    EXPECT_TRUE(note(open().setInt("Inicio", 1)));
    EXPECT_EQ(open().getInt("Inicio"), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsStoreTest, LeftoversOfUnfinishedWritesAreIgnoredAndRemoved) {
    ASSERT_TRUE(note(open().setInt("Sesiones", 3)));
    // Cut short before its last brace and holding 99, so using it would show up as a wrong value
    // or an error.
    writeBytes(folder.path() / "settings.json.tmp-12345", "{\"Sesiones\": {\"int\": 99}");
    writeBytes(folder.path() / "settings.json.tmp-1", "");
    writeBytes(folder.path() / "other.json.tmp-1", "not ours");

    EXPECT_EQ(open().getInt("Sesiones"), 3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"other.json.tmp-1", "settings.json"}));
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndKeepsTheStoredValue) {
    auto store = open();
    ASSERT_TRUE(note(store.setInt("Sesiones", 1)));
    ASSERT_TRUE(note(store.setString("Nombre", "Ana")));
    // A folder in the file's place makes every write fail, as a full disk would.
    const auto blocker = file;
    // The file must go first, as create_directories cannot put a folder where a regular file
    // stands.
    std::filesystem::remove(file);
    std::filesystem::create_directories(blocker / "inside");

    EXPECT_FALSE(note(store.setInt("Sesiones", 2)));
    EXPECT_FALSE(note(store.setInt("Valorado", 1)));
    EXPECT_FALSE(note(store.remove("Nombre")));
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& line : errors) {
        EXPECT_EQ(line.rfind("cannot write " + file.string() + ": ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // Same store, not a fresh one: a failed set or remove must leave the values it answers with as
    // they were too.
    EXPECT_EQ(store.getInt("Sesiones"), 1);
    EXPECT_FALSE(store.has("Valorado"));
    EXPECT_EQ(store.getString("Nombre"), "Ana");

    std::filesystem::remove_all(blocker);
    // The store works again once the obstacle is gone, with no reopening.
    EXPECT_TRUE(note(store.setInt("Sesiones", 2)));
    EXPECT_EQ(open().getInt("Sesiones"), 2);
}

TEST_F(SettingsStoreTest, TextsThatAreNotUtf8AreRefusedNotCorrupted) {
    auto store = open();
    ASSERT_TRUE(note(store.setString("Nombre", "Ana")));
    // The byte 0xff never occurs in UTF-8, and 0xc3 below lacks the continuation byte it calls
    // for; the second goes in as a key, so keys are checked as well.
    EXPECT_FALSE(note(store.setString("Nombre", "\xff\xfe")));
    EXPECT_FALSE(note(store.setInt("\xc3", 1)));
    EXPECT_EQ(errors, std::vector<std::string>(
                          2, "cannot write " + file.string() + ": a key or a text is not valid UTF-8"));
    // One check asks the disk, the next the open store.
    EXPECT_EQ(open().getString("Nombre"), "Ana");
    EXPECT_EQ(store.getString("Nombre"), "Ana");
    EXPECT_FALSE(store.has("\xc3"));
}

}  // namespace
