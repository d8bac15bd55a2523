/*
 * Checks how many ticks the pacer grants each frame, both when it is free of the wall clock
 * (second argument false) and when it follows it (true). Each test passes the result of next() to
 * the world, so simulated time moves by what the pacer granted. The fixture's transport holds its
 * answers until release(), which lets a test keep a request in flight for as long as it needs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cli/FramePacer.h"
#include "platform/web/MemoryTransport.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class FramePacerTest : public ::testing::Test {
protected:
    runtime::World world;
    runtime::MemoryTransport* memory = nullptr;

    void SetUp() override {
        auto transport = std::make_unique<runtime::MemoryTransport>();
        // The client takes ownership of the transport, so this plain pointer is the test's only
        // way left to reach it.
        memory = transport.get();
        memory->holdAnswers(true);
        runtime::installWeb(world, std::make_shared<runtime::WebClient>(std::move(transport), nullptr));
    }
};

TEST_F(FramePacerTest, WithNothingInFlightFramesRunAtOnce) {
    FramePacer pacer(world, false);
    const auto start = Clock::now();
    // 600 frames of 1/60 s make the 10.0 s checked below.
    for (int i = 0; i < 600; ++i) world.frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    EXPECT_LT(Clock::now() - start, 5s) << "ten simulated seconds took real time";
    EXPECT_EQ(world.time().realtimeSinceStartup(), 10.0);
}

TEST_F(FramePacerTest, TheClockHoldsForAReplySoItLandsInTheFrameAfterItsRequest) {
    FramePacer pacer(world, false, 30s);
    auto request = runtime::web(world).get("http://catalogo.test/PHPSellos/BuscarSellos_02.php5");
    // next() blocks this thread, so another one must release the reply. It comes after 50 ms, far
    // within the 30 s bound, so the reply ends the hold and not the bound.
    std::thread server([this] {
        std::this_thread::sleep_for(50ms);
        memory->release();
    });
    const auto ticks = pacer.next(runtime::Time::kTicksPerFrame);
    // Destroying a thread that was not joined would end the program.
    server.join();
    EXPECT_EQ(ticks, runtime::Time::kTicksPerFrame);
    world.frameTicks(ticks);
    EXPECT_TRUE(request->isDone()) << "the frame after the request did not see its reply";
}

TEST_F(FramePacerTest, PastTheHoldBoundAHungRequestIsPacedToTheWallClock) {
    FramePacer pacer(world, false, 20ms);
    auto request = runtime::web(world).get("http://catalogo.test/cuelga");
    const auto start = Clock::now();
    // Twelve frames last 200 ms; the check asks for 190 to leave a little slack.
    for (int i = 0; i < 12; ++i) world.frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    // 20 ms held, then twelve frames of 1/60 s no faster than the wall clock.
    EXPECT_GE(Clock::now() - start, 20ms + 190ms);
    EXPECT_FALSE(request->isDone());
}

TEST_F(FramePacerTest, InRealTimeAHitchIsAThirdOfASecondAtMostButAScriptedStepKeepsItsLength) {
    FramePacer pacer(world, true);
    world.frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    std::this_thread::sleep_for(500ms);  // the machine stalls between two frames
    // The 500 ms stall is longer than the cap, so the result is exact.
    EXPECT_EQ(pacer.next(runtime::Time::kTicksPerFrame), world.time().ticksFor(1.0 / 3.0));
    const auto step = world.time().ticksFor(0.6);  // a scenario's `step 0.6`
    EXPECT_GE(pacer.next(step), step) << "as long as the wall clock took, at least the step";
}

TEST_F(FramePacerTest, AtFourTimesTheWallClocksPaceAFrameIsFourTimesWhatTheWallClockSaysAndAHitchNoLonger) {
    FramePacer pacer(world, true, FramePacer::kHoldBound, 4);
    const auto start = Clock::now();
    // 24 frames of 1/60 s are 0.4 s of the run, which at four times the pace take 0.1 s of wall
    // time.
    for (int i = 0; i < 24; ++i) world.frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    // Four tenths of a second of the run, never in less than one tenth.
    EXPECT_GE(Clock::now() - start, 100ms);
    EXPECT_GE(world.time().realtimeSinceStartup(), 0.4);
    std::this_thread::sleep_for(30ms);
    // 30 ms of sleep count four times, hence at least 0.12 s; a slow machine may add more, up to
    // the cap.
    const auto frame = pacer.next(runtime::Time::kTicksPerFrame);
    EXPECT_GE(frame, world.time().ticksFor(0.12));
    EXPECT_LE(frame, world.time().ticksFor(1.0 / 3.0));
    std::this_thread::sleep_for(100ms);  // four tenths of the run's time
    EXPECT_EQ(pacer.next(runtime::Time::kTicksPerFrame), world.time().ticksFor(1.0 / 3.0));
}

}  // namespace
}  // namespace tarvena
