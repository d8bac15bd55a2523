#include "tests/ski/SkiFixture.h"

namespace tarvena::testing {
namespace {

class SkiPace : public SkiFixture, public ::testing::WithParamInterface<float> {
protected:
    // The run's time at the finish, straight down the course at `speed`, `fps` frames a second.
    double finishTime(int fps, float speed) {
        frameRate = fps;
        launchSki();
        manager().SetSpeed(speed);
        startRun();
        EXPECT_TRUE(runUntilThat([&] { return !manager().playing; }, 120)) << fps << " fps";
        EXPECT_TRUE(active("FinalCanvas")) << fps << " fps: a fall, not the finish";
        return manager().time.seconds();
    }
};

TEST_P(SkiPace, TheRunTakesTheSameTimeAtAnyFrameRate) {
    const double atSixty = finishTime(60, GetParam());
    for (int fps : {20, 30, 90, 144, 200, 240, 300})
        EXPECT_NEAR(finishTime(fps, GetParam()), atSixty, 0.05) << fps;
}

INSTANTIATE_TEST_SUITE_P(Speeds, SkiPace, ::testing::Values(10.f, 20.f));

}  // namespace
}  // namespace tarvena::testing
