/*
 * Presses the screenshot button in a world with a single camera and reads the saved PNG back to
 * check its size, format and pixels. A press only requests the picture, which is taken when the
 * camera next renders; foto() does both, while tests of the state in between call Foto() and step
 * the frame themselves. Whatever happens to the file, the camera must end up rendering to the
 * screen with no render target still lent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "tests/app/ScreenshotWorld.h"
#include "tests/support/TemporaryFolder.h"

using namespace tarvena;
using tarvena::testing::cameraPicture;
using tarvena::testing::readPng;
using tarvena::testing::ScreenshotWorld;

namespace {

// Pixels lie row by row with four bytes each, so in a picture 90 wide the pixel 89,159 starts at
// byte (159 * 90 + 89) * 4 = 57596. The coordinates must lie inside the picture, and the pointer
// is good only while the picture keeps its buffer.
const std::uint8_t* pixel(const runtime::Picture& p, int x, int y) {
    return &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

TEST(Screenshot, TakesThePictureOfTheScreenInItsOrientationAs8BitRgba) {
    struct Case {
        const char* orientation;
        int width, height;
    };
    for (const Case& c : {Case{"portrait", 1080, 1920}, Case{"landscape-left", 1920, 1080}}) {
        SCOPED_TRACE(c.orientation);
        TemporaryFolder folder;
        ScreenshotWorld shot(folder.path());
        // No size is set here: turning the device alone has to swap the 1080 and 1920 of the
        // expected picture.
        shot.world().device().setOrientation(c.orientation);
        shot.foto();

        auto png = readPng(shot.file());
        ASSERT_TRUE(png) << "no readable PNG at " << shot.file();
        EXPECT_EQ(png->header.width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(png->header.height, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(png->header.bit_depth, 8);
        EXPECT_EQ(png->header.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
        // Without a camera picture the AR camera shows its background: opaque black, every pixel.
        for (std::size_t i = 0; i < png->picture.rgba.size(); i += 4)
            ASSERT_EQ(png->picture.rgba[i] | png->picture.rgba[i + 1] << 8 | png->picture.rgba[i + 2] << 16 |
                          png->picture.rgba[i + 3] << 24,
                      static_cast<int>(0xff000000))
                << "pixel " << i / 4;
        // The exact list of names also shows that no temporary file stays beside the picture.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"CameraScreenshot.png"});
        shot.expectCameraOnScreen();
        EXPECT_EQ(shot.events.back().kind, "file");
        EXPECT_EQ(shot.events.back().subject, shot.file().string());
    }
}

TEST(Screenshot, HoldsWhatTheDeviceCameraSeesScaledToCoverTheScreen) {
    TemporaryFolder folder;
    ScreenshotWorld shot(folder.path());
    shot.world().device().screenWidth = 90;
    shot.world().device().screenHeight = 160;

    // The same shape as the screen: every camera pixel becomes a 10 x 10 square.
    auto same = cameraPicture(9, 16, 0);
    shot.world().tracker().camera().setPicture(same);
    shot.foto();
    auto png = readPng(shot.file());
    ASSERT_TRUE(png);
    // Whole-number division finds the camera pixel behind a screen pixel: 25,47 lies in the square
    // of camera pixel 2,4.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(0, std::memcmp(pixel(png->picture, x, y), pixel(*same, x / 10, y / 10), 4))
                << x << "," << y;

    // Twice as wide: the height fills the screen and the sides are cut off evenly.
    auto wide = cameraPicture(36, 32, 5);
    shot.world().tracker().camera().setPicture(wide);
    shot.foto();
    png = readPng(shot.file());
    ASSERT_TRUE(png);
    // The scale is the larger of 90 / 36 = 2.5 and 160 / 32 = 5, so the picture becomes 180 x 160
    // and 45 screen pixels, or 9 camera pixels, are cut from each side. Screen column 0 therefore
    // shows camera column 9, and column 89 shows (89 + 45) / 5, rounded down to 26. Row 159 shows
    // 159 / 5, rounded down to 31.
    EXPECT_EQ(0, std::memcmp(pixel(png->picture, 0, 0), pixel(*wide, 9, 0), 4));
    EXPECT_EQ(0, std::memcmp(pixel(png->picture, 89, 159), pixel(*wide, 26, 31), 4));
    shot.expectCameraOnScreen();
}

TEST(Screenshot, ASecondScreenshotReplacesTheFirst) {
    TemporaryFolder folder;
    ScreenshotWorld shot(folder.path());
    shot.world().device().screenWidth = 60;
    shot.world().device().screenHeight = 100;
    shot.world().tracker().camera().setPicture(cameraPicture(6, 10, 1));
    shot.foto();
    auto first = readPng(shot.file());
    shot.world().tracker().camera().setPicture(cameraPicture(6, 10, 99));
    shot.foto();
    auto second = readPng(shot.file());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->picture.rgba, second->picture.rgba);
    // At 0,0 the red value of cameraPicture is the seed itself, and 6 x 10 fills 60 x 100 without
    // any cut, so the first byte of the file names the picture it came from.
    EXPECT_EQ(second->picture.rgba[0], 99) << "the file holds the second picture";
    EXPECT_EQ(folder.names(), std::vector<std::string>{"CameraScreenshot.png"});
}

TEST(Screenshot, TwoPressesBeforeTheCameraRendersGiveOnePictureAndLendNothingAfterwards) {
    TemporaryFolder folder;
    ScreenshotWorld shot(folder.path());
    shot.handler->Foto();
    // No frame passes between the two presses, so the second one meets a request still waiting. It
    // must not leave two targets lent, since a single render follows to give them back.
    shot.handler->Foto();
    EXPECT_EQ(shot.world().renderTargets().lent(), 1u);
    shot.world().frame(1.0 / 60);
    EXPECT_TRUE(readPng(shot.file()));
    shot.expectCameraOnScreen();
}

TEST(Screenshot, AHandlerGoneBeforeTheCameraRenderedGivesTheTargetBack) {
    TemporaryFolder folder;
    ScreenshotWorld shot(folder.path());
    shot.handler->Foto();
    // The camera outlives the handler, so its pointer is kept for the checks.
    // expectCameraOnScreen() reads the handler as well and cannot be used once that is destroyed.
    auto* camera = shot.camera;
    shot.world().destroy(shot.handler);
    shot.world().frame(1.0 / 60);
    EXPECT_FALSE(camera->targetTexture);
    EXPECT_EQ(shot.world().renderTargets().lent(), 0u);
    EXPECT_FALSE(std::filesystem::exists(shot.file()));
}

TEST(Screenshot, ASizeThatCannotBeRenderedIsLoggedAndLeavesTheCameraAlone) {
    TemporaryFolder folder;
    ScreenshotWorld shot(folder.path());
    // The sizes cover an empty side, negative sides and a picture that would need 100000 * 100000
    // * 4 bytes, or 40 billion. A frame runs after each, so a request wrongly left behind would
    // show.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{-5, 5}, std::pair{100000, 100000}}) {
        shot.handler->TakeScreenshot(w, h);
        shot.world().frame(1.0 / 60);
        shot.expectCameraOnScreen();
    }
    EXPECT_TRUE(shot.logged("cannot render a 100000x100000 picture"));
    EXPECT_FALSE(std::filesystem::exists(shot.file()));
}

// Writes that fail: each is logged, the camera returns to the screen, the target is given back and
// a screenshot taken before is kept whole.
TEST(Screenshot, AFailedWriteIsLoggedAndTheCameraAlwaysReturnsToTheScreen) {
    struct Case {
        const char* what;
        // Runs between a good screenshot and the one that has to fail.
        std::function<void(const std::filesystem::path& appData)> spoil;
        std::function<void()> mend;
        // Whether the earlier picture can still be there afterwards; the first two cases remove it
        // themselves.
        bool keepsEarlier;
    };
    // The file-size limit and the signal handler belong to the whole process, so their former
    // values are kept here for mend to put back. The lambdas hold both by reference.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    sighandler_t handlerBefore = SIG_DFL;
    const std::vector<Case> cases{
        {"the folder is missing", [](const auto& d) { std::filesystem::remove_all(d); }, [] {}, false},
        {"the file's place is taken by a folder",
         [](const auto& d) {
             // A folder cannot be created where a file of that name stands, so the earlier picture
             // goes first. The inner folder keeps the new one from being empty, so a plain remove
             // cannot clear it out of the way.
             std::filesystem::remove(d / "CameraScreenshot.png");
             std::filesystem::create_directories(d / "CameraScreenshot.png" / "inside");
         },
         [] {}, false},
        // A file-size limit makes writes fail as on a full disk.
        {"the disk is full",
         [&](const auto&) {
             // Passing the limit raises SIGXFSZ, which ends the process by default. With the
             // signal ignored the write returns an error instead, which is what the handler is
             // meant to meet.
             handlerBefore = ::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to 512 bytes. The hard limit stays, because an ordinary
             // process could not raise it again in mend.
             rlimit small{512, before.rlim_max};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &before);
             ::signal(SIGXFSZ, handlerBefore);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        // The application data gets a folder of its own inside the temporary one, so the first
        // case can delete it and leave the outer folder in place.
        const auto appData = folder.path() / "app";
        std::filesystem::create_directories(appData);
        ScreenshotWorld shot(appData);
        shot.world().device().screenWidth = 300;
        shot.world().device().screenHeight = 400;
        shot.world().tracker().camera().setPicture(cameraPicture(30, 40, 3));
        shot.foto();
        auto earlier = readPng(shot.file());
        ASSERT_TRUE(earlier);

        shot.world().tracker().camera().setPicture(cameraPicture(30, 40, 200));
        c.spoil(appData);
        shot.foto();
        // Comes before the checks, as a failed ASSERT_TRUE would leave the test with the limit
        // still set, and later files written by this process would fail too.
        c.mend();
        EXPECT_TRUE(shot.logged("Screenshot not saved: ")) << "the failure is not logged";
        shot.expectCameraOnScreen();
        if (c.keepsEarlier) {
            auto kept = readPng(shot.file());
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->picture.rgba, earlier->picture.rgba);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(appData), {}), 1)
                << "a temporary file is left";
        }
    }
}

}  // namespace
