// A camera named by its device path, and a film standing in for one: on the wall clock a film is
// read as a device is, so what follows the open is the device's code.
#include <gtest/gtest.h>

#include "tests/e2e/ProgramRun.h"

namespace {

TEST(CameraDevice, ADeviceThatDoesNotExistIsOneErrorLineAndExitOne) {
    TemporaryFolder data;
    const auto run =
        e2e::runProgram("play --camera /dev/video-none --until 1 --data " + data.path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("tarvena: cannot open the camera ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("/dev/video-none"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": there is no such device\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(CameraDevice, AFilmOnTheWallClockIsReadAsADeviceIsAndTheTrackerFindsItsStamp) {
    // The sample film of the moon stamp (ten frames a second, the stamp in view from half a second
    // to eight) watched by an app at sixty frames a second.
    const std::string source = TARVENA_SOURCE_DIR;
    const std::string watch = "play " + source + "/scenarios/camera-moon.scn --camera " + source +
                              "/assets/camera/moon.webm --fps 60 --until 3 --data ";
    const std::string found = "audio AudioManagerLunaESP play", lost = "audio AudioManagerLunaESP stop";
    TemporaryFolder data;
    const auto live = e2e::runProgram(watch + (data.path() / "live").string() + " --realtime");
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.err, "");
    // The moon's content comes when the tracker sees the stamp in the frames it is given, and
    // stays: the film is not yet at its end.
    EXPECT_NE(live.out.find("anim Corazon Mostrado=true"), std::string::npos) << live.out;
    EXPECT_NE(live.out.find(found), std::string::npos) << live.out;
    EXPECT_EQ(live.out.find(lost), std::string::npos) << live.out;
    // Read frame by frame instead, one film frame each app frame, the film is over in a second and
    // a half: the stamp has come and gone.
    const auto stepped = e2e::runProgram(watch + (data.path() / "stepped").string());
    ASSERT_EQ(stepped.status, 0) << stepped.err;
    EXPECT_LT(stepped.out.find(found), stepped.out.find(lost)) << stepped.out;
    EXPECT_NE(stepped.out.find(lost), std::string::npos) << stepped.out;
}

}  // namespace
