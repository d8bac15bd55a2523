// The program's pictures: frames written beside an unchanged trace, the same on every run, the
// screenshot as drawn, and one clear line for outputs it cannot make.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/image/PictureDecoder.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/render/PictureProbe.h"

namespace runtime::render {
namespace {

const std::string kScenarios = std::string(TARVENA_SOURCE_DIR) + "/scenarios/";

std::vector<std::string> pngsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> contents;
    for (const auto& file : files) contents.push_back(readBytes(file));
    return contents;
}

class FramesProgram : public ::testing::Test {
protected:
    TemporaryFolder scratch;
    std::string play(const std::string& scenario, const std::string& data, const std::string& extra = "") {
        auto r = e2e::runProgram("play " + kScenarios + scenario + " --offline --data " +
                                 (scratch.path() / data).string() + " " + extra);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_F(FramesProgram, FramesLeaveTheTraceAsItWasAndRepeatPixelForPixel) {
    const std::string frames = " --until 4 --size 90x160 --frame-every 25 --frames ";
    const std::string plain = play("moon.scn", "d0", "--until 4");
    const std::string a = play("moon.scn", "d1", frames + (scratch.path() / "a").string());
    const std::string b = play("moon.scn", "d2", frames + (scratch.path() / "b").string());
    EXPECT_NE(plain.find("anim Corazon Mostrado=true"), std::string::npos) << plain;
    EXPECT_EQ(a, plain);
    EXPECT_EQ(b, plain);
    const auto first = pngsIn(scratch.path() / "a");
    ASSERT_EQ(first.size(), 5u);  // frames 1, 26, 51, 76 and 101 of 120
    EXPECT_EQ(first, pngsIn(scratch.path() / "b"));
    auto decoded = PictureDecoder::decodePng(std::vector<std::uint8_t>(first[0].begin(), first[0].end()),
                                             {.maxSide = 4096});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 90);
    EXPECT_EQ(decoded->height, 160);
}

TEST_F(FramesProgram, TheScreenshotButtonSavesTheDrawnPicture) {
    const std::string plain = play("screenshot.scn", "d0");
    const std::string drawn =
        play("screenshot.scn", "d1", "--frame-every 1000 --frames " + (scratch.path() / "f").string());
    EXPECT_EQ(drawn, plain);
    const std::string png = readBytes(scratch.path() / "d1/app/CameraScreenshot.png");
    auto picture =
        PictureDecoder::decodePng(std::vector<std::uint8_t>(png.begin(), png.end()), {.maxSide = 4096});
    ASSERT_TRUE(picture) << "no screenshot";
    EXPECT_EQ(picture->width, 1080);
    // The AR view with no camera picture is grey where no content stands (the content is drawn in
    // the middle); the camera alone would have left it black.
    EXPECT_EQ(pixel(*picture, 20, 20), (Rgba{128, 128, 128, 255}));
}

TEST_F(FramesProgram, AStampsContentStandsBeforeTheGlassBubblesBehindIt) {
    // The main scene's two glass bubbles stand ten units in front of the camera, far behind a stamp
    // held a hand's length away: the moon's surface on the stamp is drawn over them, untinted.
    const auto scenario = scratch.path() / "moon-surface.scn";
    std::ofstream(scenario) << "fps 30\nseed 7\nplatform android\nsetting Inicio 1\nscene 01_PrincipalRA\n"
                               "at 0.5 target Luna TRACKED\nuntil 8.5\n";
    auto r =
        e2e::runProgram("play " + scenario.string() + " --offline --data " + (scratch.path() / "d").string() +
                        " --size 180x320 --frame-every 250 --frames " + (scratch.path() / "f").string());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto frames = pngsIn(scratch.path() / "f");
    ASSERT_EQ(frames.size(), 2u);  // frames 1 and 251, the surface shown since 7 s
    auto picture = PictureDecoder::decodePng(std::vector<std::uint8_t>(frames[1].begin(), frames[1].end()),
                                             {.maxSide = 4096});
    ASSERT_TRUE(picture);
    // A patch of the surface left of the lander, at the middle of the view.
    double red = 0, blue = 0;
    int n = 0;
    for (int y = 162; y < 180; ++y)
        for (int x = 62; x < 88; ++x, ++n) {
            red += pixel(*picture, x, y).r;
            blue += pixel(*picture, x, y).b;
        }
    red /= n;
    blue /= n;
    EXPECT_GT(red, 140) << "the surface is lit grey, brighter than the background";
    EXPECT_LT(blue, red + 4) << "seen through the blue glass of a bubble";
}

TEST_F(FramesProgram, AnOutputItCannotMakeIsOneClearLine) {
    const std::string aFile = (scratch.path() / "a-file").string();
    { std::ofstream(aFile) << "x"; }
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    for (const Case& c : {Case{"--frames " + aFile, 1, "cannot write frames to"},
                          Case{"--frames " + aFile + "/below", 1, "cannot write frames to"},
                          Case{"--frames x --size 12x", 2, "not a picture size: '12x'"},
                          Case{"--frames x --size 100", 2, "not a picture size: '100'"},
                          Case{"--frames x --size 10x10", 2, "not a picture size"},
                          Case{"--frames x --frame-every 0", 2, "'0' is not a whole number"}}) {
        SCOPED_TRACE(c.args);
        auto r = e2e::runProgram("play " + kScenarios + "moon.scn --until 1 --data " +
                                 (scratch.path() / "d").string() + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.starts_with("tarvena: ")) << r.err;
        EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << "nothing ran";
    }
}

}  // namespace
}  // namespace runtime::render
