/*
 * Checks that a frame-by-frame time counter lands exactly on the seconds written in a scene
 * instead of drifting with rounding. The tests step a World one frame at a time and hand its clock
 * to the counter after each step. The parameterised test covers thresholds at several frame rates;
 * the others cover a stopped time scale, a rate change midway, reset and the reading of floats as
 * decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/TimeCounter.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

struct Threshold {
    int fps;
    double seconds;
};

class CountedFrames : public ::testing::TestWithParam<Threshold> {};

// A time that falls on a frame's end is reached, not passed, on that frame: the sum of the frames'
// deltaTime in double (let alone float) lands a little above it on some of these.
TEST_P(CountedFrames, PassAThresholdOnTheFrameAfterTheOneThatReachesIt) {
    const auto [fps, seconds] = GetParam();
    World world;
    world.time().setFrameRate(fps);
    TimeCounter counter;
    // The product may miss the whole number by a rounding error, so it is rounded, not cut off:
    // 8.5 seconds at 20 fps is 170 frames.
    const long long frames = std::llround(seconds * fps);
    for (long long i = 0; i < frames; ++i) {
        world.frameTicks(Time::kTicksPerFrame);
        counter.add(world.time());
        ASSERT_FALSE(counter.passed(seconds)) << "frame " << i + 1 << " of " << frames;
    }
    EXPECT_EQ(counter.seconds(), seconds);
    EXPECT_FALSE(counter.below(seconds));
    world.frameTicks(Time::kTicksPerFrame);
    counter.add(world.time());
    EXPECT_TRUE(counter.passed(seconds));
}

INSTANTIATE_TEST_SUITE_P(Rates, CountedFrames,
                         ::testing::Values(Threshold{30, 18}, Threshold{25, 22}, Threshold{60, 5},
                                           Threshold{20, 8.5}, Threshold{30, 9}, Threshold{144, 33.25},
                                           Threshold{30, 0.2}, Threshold{60, 33.2}, Threshold{25, 70.52},
                                           Threshold{144, 3600}),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, so the
                             // seconds become whole milliseconds: 8.5 at 20 fps gives
                             // 20fps_8500ms.
                             return std::to_string(test.param.fps) + "fps_" +
                                    std::to_string(static_cast<int>(test.param.seconds * 1000)) + "ms";
                         });

TEST(TimeCounter, CountsNothingWhileTheTimeScaleIsZeroAndKeepsItsLengthWhenTheRateChanges) {
    World world;
    world.time().setFrameRate(30);
    TimeCounter counter;
    for (int i = 0; i < 30; ++i) {
        world.frameTicks(Time::kTicksPerFrame);
        counter.add(world.time());
    }
    world.time().setTimeScale(0);
    for (int i = 0; i < 90; ++i) {
        world.frameTicks(Time::kTicksPerFrame);
        counter.add(world.time());
    }
    EXPECT_EQ(counter.seconds(), 1.0) << "frozen at a time scale of 0";
    world.time().setTimeScale(1);
    // 144 frames at the new rate are one more second on top of the 30 frames at 30 fps; the 90
    // frozen ones add nothing.
    world.time().setFrameRate(144);
    for (int i = 0; i < 144; ++i) {
        world.frameTicks(Time::kTicksPerFrame);
        counter.add(world.time());
    }
    EXPECT_EQ(counter.seconds(), 2.0);
    counter.reset();
    EXPECT_EQ(counter.seconds(), 0.0);
    EXPECT_EQ(TimeCounter().seconds(), 0.0) << "nothing counted before the first frame";
}

TEST(TimeCounter, ReadsASceneFloatAsTheDecimalItWasWrittenAs) {
    // Widened to double, 8.4f is about 8.3999996, so a plain conversion would not equal 8.4.
    EXPECT_EQ(TimeCounter::asWritten(8.4f), 8.4);
    EXPECT_EQ(TimeCounter::asWritten(0.2f), 0.2);
    EXPECT_EQ(TimeCounter::asWritten(33.2f), 33.2);
    EXPECT_EQ(TimeCounter::asWritten(5.f), 5.0);
    EXPECT_EQ(TimeCounter::asWritten(-1.5f), -1.5);
    EXPECT_TRUE(std::isinf(TimeCounter::asWritten(std::numeric_limits<float>::infinity())));
}

}  // namespace
