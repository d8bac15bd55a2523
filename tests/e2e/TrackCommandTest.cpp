/*
 * Runs the program's track command on a picture it can read, one it cannot decode and one that is
 * not there, and checks what it prints. Pictures lays the files out and args() names them in a
 * fixed order, so the tests tie each output line to its picture by index. One test reads the plain
 * lines, one the JSON objects, and the last uses a file name that could break output made of
 * lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::runProgram;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A stamp's design as a picture, one that is not a picture, and one that is not there.
struct Pictures {
    // The paths have their initialisers further down but are set before this body runs. The third
    // gets a path and no file.
    Pictures() {
        std::filesystem::copy_file(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps/Luna.png",
                                   luna);
        std::ofstream(broken) << "not a picture";
    }
    std::string args() const {
        std::string out;
        // The tests expect output lines in this order: 0 luna, 1 broken, 2 missing. The single
        // quotes keep the shell from splitting a path.
        for (const auto& file : {luna, broken, missing})
            out.append(out.empty() ? "'" : " '").append(file.string()).append("'");
        return out;
    }
    TemporaryFolder folder;
    std::filesystem::path luna = folder.path() / "luna.png", broken = folder.path() / "broken.png",
                          missing = folder.path() / "missing.png";
};

TEST(TrackCommand, EveryPictureGetsItsLineAnUnreadableOneToo) {
    Pictures p;
    auto r = runProgram("track " + p.args());
    EXPECT_EQ(r.status, 1) << "a picture could not be read";
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    // With a start of 0, rfind matches at the very front or not at all, so this checks the prefix
    // and leaves the inlier count open.
    EXPECT_EQ(lines[0].rfind(p.luna.string() + ": Luna inliers=", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], p.broken.string() + ": unreadable \"not a JPEG or PNG picture\"");
    EXPECT_EQ(lines[2], p.missing.string() + ": unreadable \"No such file or directory\"");
    EXPECT_EQ(linesOf(r.err).size(), 2u) << r.err;
}

TEST(TrackCommand, JsonGivesOneObjectAPictureWithItsStampsOrItsError) {
    Pictures p;
    auto r = runProgram("track --json " + p.args());
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const auto seen = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(seen["file"], p.luna.string());
    ASSERT_EQ(seen["stamps"].size(), 1u) << lines[0];
    const auto& luna = seen["stamps"][0];
    EXPECT_EQ(luna["name"], "Luna");
    EXPECT_EQ(luna["status"], "DETECTED");
    EXPECT_GT(luna["inliers"].get<int>(), 15);
    ASSERT_EQ(luna["corners"].size(), 4u);
    // The picture is the design itself: its corners are the picture's.
    const double expected[4][2] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(luna["corners"][i][k].get<double>(), expected[i][k], 1) << lines[0];
    EXPECT_TRUE(luna.contains("distance"));
    const auto broken = nlohmann::json::parse(lines[1]);
    // Comparing the whole object also proves that it holds nothing else, such as a list of stamps.
    EXPECT_EQ(broken, (nlohmann::json{{"file", p.broken.string()}, {"error", "not a JPEG or PNG picture"}}));
    const auto missing = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(missing["file"], p.missing.string());
    EXPECT_NE(missing["error"].get<std::string>().find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(missing.contains("stamps"));
}

TEST(TrackCommand, JsonEscapesWhatANameHolds) {
    TemporaryFolder folder;
    // Control characters, a line break and a byte that is not UTF-8.
    const std::string hostile = "evil\x1b]0;x\x07\n{\"file\":\"forged\"}\xff";
    const auto picture = folder.path() / (hostile + ".png");
    std::ofstream(picture) << "not a picture";
    auto r = runProgram("track --json '" + picture.string() + "'");
    const auto lines = linesOf(r.out);
    // Unescaped, the line break in the name would split the output, and the second line would
    // begin like an object of its own.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\x07'), std::string::npos);
    const auto object = nlohmann::json::parse(lines[0]);
    // Parsing gives the control characters back, but the byte 0xFF is not valid UTF-8 and returns
    // as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(object["file"],
              folder.path().string() + "/evil\x1b]0;x\x07\n{\"file\":\"forged\"}\xEF\xBF\xBD.png");
}

}  // namespace
