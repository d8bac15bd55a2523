/*
 * Puts unreadable contents, or a folder, where the settings file belongs and checks how a store
 * recovers when it opens. The fixture's open() builds a store on file and collects load failures
 * in errors, so each test prepares the disk first, opens, then looks at errors and at the numbered
 * copies beside the file. Later opens show whether the recovery lasted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using runtime::SettingsStore;

struct DamagedCase {
    const char* name;
    std::string contents;
};

// The object takes 22 bytes and the padding kLargestFile more, so the text is over the limit
// whatever its value.
std::string tooLarge() {
    // Valid JSON, only too big to be a settings file.
    return "{\"Idioma\": {\"int\": 1}}" + std::string(SettingsStore::kLargestFile, ' ');
}

class DamagedFileFixture : public SettingsFixture {
protected:
    // Base members are built first, so folder already exists here.
    std::filesystem::path firstCopy = folder.path() / "settings.json.damaged-1";
};

// SettingsFixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class SettingsDamagedFileTest : public DamagedFileFixture,
                                public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsDamagedFileTest, IsReportedKeptAsideAndTheStoreStartsFromDefaults) {
    writeBytes(file, GetParam().contents);
    {
        auto store = open();
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(errors[0].rfind("cannot read " + file.string() + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("; kept it as " + firstCopy.string() + " and started from defaults"),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
        EXPECT_FALSE(store.has("Idioma"));
        EXPECT_EQ(store.getInt("Idioma", 0), 0);
        EXPECT_EQ(readBytes(firstCopy), GetParam().contents) << "the damaged file must be kept as it was";
        EXPECT_TRUE(note(store.setInt("Idioma", 1)));
    }
    // Cleared so that the next open must itself be silent: the recovered file loads without a
    // report.
    errors.clear();
    EXPECT_EQ(open().getInt("Idioma"), 1);
    EXPECT_TRUE(errors.empty());
}

// The junk needs its explicit length of 12 because it starts with a zero byte, where a plain C
// string would end. 3000000000 is over the int maximum of 2147483647; 1e300 fits a double but no
// float, and 1e999 fits neither.
INSTANTIATE_TEST_SUITE_P(
    Contents, SettingsDamagedFileTest,
    ::testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Truncated", "{\"Idioma\": {\"int\": 1"},
                      DamagedCase{"BinaryJunk", std::string("\x00\xff\x89PNG\r\n\x1a\n\x01\x02", 12)},
                      DamagedCase{"NotAnObject", "[1, 2, 3]"}, DamagedCase{"BareNumber", "1"},
                      DamagedCase{"UntypedValue", "{\"Idioma\": 1}"},
                      DamagedCase{"IntHoldingAFraction", "{\"Idioma\": {\"int\": 1.5}}"},
                      DamagedCase{"IntHoldingText", "{\"Idioma\": {\"int\": \"1\"}}"},
                      DamagedCase{"IntOutOfRange", "{\"Sesiones\": {\"int\": 3000000000}}"},
                      DamagedCase{"FloatOutOfRange", "{\"Speed\": {\"float\": 1e300}}"},
                      DamagedCase{"FloatNamedWrongly", "{\"Speed\": {\"float\": \"fast\"}}"},
                      DamagedCase{"StringHoldingANumber", "{\"Nombre\": {\"string\": 3}}"},
                      DamagedCase{"TwoTypes", "{\"Idioma\": {\"int\": 1, \"float\": 1.0}}"},
                      DamagedCase{"UnknownType", "{\"Idioma\": {\"bool\": true}}"},
                      DamagedCase{"NumberOverflow", "{\"Speed\": {\"float\": 1e999}}"},
                      DamagedCase{"BadUtf8", "{\"Nombre\": {\"string\": \"\xc3\x28\"}}"},
                      DamagedCase{"TooLarge", tooLarge()}),
    [](const auto& test) { return std::string(test.param.name); });

using SettingsDamagedPlaceTest = DamagedFileFixture;

TEST_F(SettingsDamagedPlaceTest, AFolderInTheFilesPlaceIsMovedAside) {
    std::filesystem::create_directories(file / "inside");
    auto store = open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(firstCopy / "inside"));
    EXPECT_TRUE(note(store.setInt("Idioma", 1)));
    EXPECT_EQ(open().getInt("Idioma"), 1);
}

TEST_F(SettingsDamagedPlaceTest, EarlierDamagedCopiesAreNeverOverwritten) {
    writeBytes(file, "first");
    open();
    writeBytes(file, "second");
    open();
    writeBytes(file, "third");
    // Number 3 is taken beforehand, so the third damaged file has to skip to 4.
    writeBytes(folder.path() / "settings.json.damaged-3", "someone else's");
    open();

    EXPECT_EQ(readBytes(firstCopy), "first");
    EXPECT_EQ(readBytes(folder.path() / "settings.json.damaged-2"), "second");
    EXPECT_EQ(readBytes(folder.path() / "settings.json.damaged-3"), "someone else's");
    EXPECT_EQ(readBytes(folder.path() / "settings.json.damaged-4"), "third");
    EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
