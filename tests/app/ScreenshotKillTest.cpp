#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "tests/app/ScreenshotWorld.h"
#include "tests/support/AwaitReplaced.h"
#include "tests/support/TemporaryFolder.h"

using tarvena::testing::cameraPicture;
using tarvena::testing::readPng;
using tarvena::testing::ScreenshotWorld;

namespace {

constexpr int kWidth = 360, kHeight = 640;

// Takes screenshot after screenshot, of a camera picture that changes each time, until killed.
[[noreturn]] void keepTakingScreenshots(const std::filesystem::path& appData) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ScreenshotWorld shot(appData);
    shot.world().device().screenWidth = kWidth;
    shot.world().device().screenHeight = kHeight;
    for (std::uint8_t seed = 0;; ++seed) {
        shot.world().tracker().camera().setPicture(cameraPicture(kWidth / 4, kHeight / 4, seed));
        shot.foto();
    }
}

// A screenshot killed at any moment of its write leaves the previous picture or the new one,
// always a whole PNG, never a broken file; what a killed write leaves beside it goes with the
// next screenshot.
TEST(ScreenshotKill, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewPicture) {
    TemporaryFolder folder;
    const auto file = folder.path() / "CameraScreenshot.png";
    {
        ScreenshotWorld first(folder.path());
        first.world().device().screenWidth = kWidth;
        first.world().device().screenHeight = kHeight;
        first.foto();
    }
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 20000);
    auto previous = readPng(file);
    ASSERT_TRUE(previous);
    int roundsWithANewPicture = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ino_t before = inodeOf(file);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) keepTakingScreenshots(folder.path());
        // Now and then a life that lasts until a write has completed, so some do even on a machine
        // under load.
        if (round % 20 == 19)
            awaitReplaced(file, before);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        auto png = readPng(file);
        ASSERT_TRUE(png) << "the file is missing or not a whole PNG";
        ASSERT_EQ(png->header.width, static_cast<std::uint32_t>(kWidth));
        ASSERT_EQ(png->header.height, static_cast<std::uint32_t>(kHeight));
        ASSERT_EQ(png->header.bit_depth, 8);
        ASSERT_EQ(png->header.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
        if (png->picture.rgba != previous->picture.rgba) ++roundsWithANewPicture;
        previous = std::move(png);
    }
    EXPECT_GT(roundsWithANewPicture, 0) << "no screenshot was ever replaced; the test proved nothing";

    ScreenshotWorld shot(folder.path());
    shot.foto();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"CameraScreenshot.png"});
}

}  // namespace
