// `tarvena contact-sheet OUT.png` as a user runs it: one PNG picture of every experience, or one
// clear line saying why there is none.
#include <gtest/gtest.h>

#include "tests/e2e/ProgramRun.h"

namespace {

// The sides a PNG's header gives (big-endian, right after the signature and the chunk's head).
std::pair<int, int> pngSides(const std::string& png) {
    auto at = [&](std::size_t i) {
        return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
               (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
    };
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    return {at(16), at(20)};
}

TEST(ContactSheetProgram, WritesEveryExperienceOnOnePictureOrSaysWhyNot) {
    TemporaryFolder folder;
    const auto out = folder.path() / "sheet.png";
    const auto run = e2e::runProgram("contact-sheet " + out.string());
    if (run.status != 0 && run.err.find("cannot draw") != std::string::npos)
        GTEST_SKIP() << "no GL here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "") << "the picture is the whole output";
    // Eleven pictures of 300 pixels a side, four to a row.
    EXPECT_EQ(pngSides(readBytes(out)), std::make_pair(1200, 900));

    const auto nowhere = folder.path() / "missing" / "sheet.png";
    const auto failed = e2e::runProgram("contact-sheet " + nowhere.string());
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("tarvena: cannot ", 0), 0u) << failed.err;
    EXPECT_EQ(failed.err.find('\n'), failed.err.size() - 1) << "one line";
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
