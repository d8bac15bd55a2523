// A camera named by its device path that is not there: one error line, and the run does not start.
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

}  // namespace
