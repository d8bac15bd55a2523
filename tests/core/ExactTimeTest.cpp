/*
 * Holds the engine's clock to exact results: waits, delayed destroys and long runs must end on the
 * very frame their length names. Tests set a frame rate and advance by kTicksPerFrame, so one
 * second is the frame rate times that many whole ticks. Times are therefore compared with plain
 * equality, without a tolerance.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

// Waits from its first frame and notes the frame it resumes in.
struct Waiter : Behaviour {
    // Has to be set before the first frame, because Start() begins the task that reads it.
    double wait = 0;
    std::optional<std::uint64_t> resumedAt;
    std::optional<double> resumedTime;
    Task run() {
        co_await seconds(wait);
        resumedAt = world().time().frameCount();
        resumedTime = world().time().realtimeSinceStartup();
    }
    void Start() override { startTask(run()); }
};

struct WaitCase {
    int fps;
    double wait;
    std::uint64_t frames;  // the frames after the one it began in until its end is reached or passed
};

class ExactWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ExactWait, EndsOnTheFrameItsLengthNamesNeverOneLate) {
    World world;
    world.time().setFrameRate(GetParam().fps);
    auto* w = world.createObject("Contacto")->addComponent<Waiter>();
    w->wait = GetParam().wait;
    // The task should resume in call frames + 1; two spare calls let a late one show up as a wrong
    // frame number instead of no result.
    for (std::uint64_t i = 0; i < GetParam().frames + 3 && !w->resumedAt; ++i)
        world.frameTicks(Time::kTicksPerFrame);
    ASSERT_TRUE(w->resumedAt);
    // Begun in frame 1 (time 1/fps), due wait seconds later.
    EXPECT_EQ(*w->resumedAt, GetParam().frames + 1);
    EXPECT_EQ(*w->resumedTime, static_cast<double>(GetParam().frames + 1) / GetParam().fps);
}

// 30 * 2.5 is exactly 75 frames, where a slight rounding up would cost one more; 24 * 0.1 is 2.4,
// so that wait ends on the third frame.
INSTANTIATE_TEST_SUITE_P(Rates, ExactWait,
                         ::testing::Values(WaitCase{30, 2.5, 75}, WaitCase{60, 2.5, 150},
                                           WaitCase{144, 2.5, 360}, WaitCase{30, 6.0, 180},
                                           WaitCase{30, 0.2, 6}, WaitCase{24, 0.1, 3}, WaitCase{7, 1.0, 7},
                                           WaitCase{1000, 0.001, 1}),
                         [](const auto& test) {
                             // Test names allow only letters, digits and underscores, so the
                             // fractional wait is left out; each pair of rate and frames must stay
                             // unique.
                             return std::to_string(test.param.fps) + "fps_" +
                                    std::to_string(test.param.frames);
                         });

TEST(ExactTime, FramesAddUpWithoutDriftOverALongRun) {
    World world;
    world.time().setFrameRate(30);
    // 108000 frames. 1/30 has no exact binary form, so adding it up as a double would gather an
    // error.
    for (int i = 0; i < 30 * 3600; ++i) world.frameTicks(Time::kTicksPerFrame);
    EXPECT_EQ(world.time().realtimeSinceStartup(), 3600.0);
    EXPECT_EQ(world.time().time(), 3600.0);
    EXPECT_EQ(world.time().frameCount(), 30u * 3600u);
}

TEST(ExactTime, AFrameGivenInSecondsIsTheNearestWholeTickAndAScaleOfZeroHoldsScaledTime) {
    World world;
    world.time().setFrameRate(30);
    world.frame(7.0);  // a scenario's `step 7`
    EXPECT_EQ(world.time().ticks(), 7 * 30 * Time::kTicksPerFrame);
    EXPECT_EQ(world.time().unscaledDeltaTime(), 7.0);
    world.time().setTimeScale(0);
    world.frame(1.0 / 30);
    EXPECT_EQ(world.time().time(), 7.0);
    EXPECT_EQ(world.time().deltaTime(), 0.0);
    EXPECT_EQ(world.time().realtimeSinceStartup(), 7.0 + 1.0 / 30);
    // Neither NaN nor 1e300 fits an integer tick count, and a negative length would turn time
    // back; none may give negative ticks.
    for (double bad : {-1.0, std::nan(""), 1e300}) EXPECT_GE(world.time().ticksFor(bad), 0);
}

TEST(ExactTime, ADelayedDestroyComesOnTheFrameItsDelayNames) {
    World world;
    world.time().setFrameRate(30);
    world.frameTicks(Time::kTicksPerFrame);
    SceneObject* stamp = world.createObject("Sello02(Clone)");
    // The Ref turns false once the object is destroyed, where the raw pointer would dangle.
    Ref<SceneObject> kept(stamp);
    world.destroy(stamp, 6.0);
    // Six seconds are 180 frames at 30 fps, so the object must outlast 179 of them.
    for (int i = 0; i < 179; ++i) world.frameTicks(Time::kTicksPerFrame);
    EXPECT_TRUE(kept) << "gone before its six seconds";
    world.frameTicks(Time::kTicksPerFrame);
    EXPECT_FALSE(kept) << "not gone on the frame six seconds later";
}

}  // namespace
