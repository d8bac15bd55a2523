/*
 * Builds three nested objects with emitters on the outermost and innermost only, then drives the
 * outer emitter and reads the state of the inner one. A command must therefore pass through an
 * object that has no emitter, and here also an inactive one.
 */
#include <gtest/gtest.h>

#include "platform/core/ParticleSystem.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

// An emitter with a child emitter below an object that has none, as a tornado's are built.
class Emitters : public ::testing::Test {
protected:
    // Must stay the first member: the references below are initialized from it in order of
    // declaration.
    World world;
    SceneObject& top = *world.createObject("Tornado");
    SceneObject& middle = *world.createObject("Remolino", &top.transform());
    SceneObject& bottom = *world.createObject("Polvo", &middle.transform());
    ParticleSystem& outer = *top.addComponent<ParticleSystem>();
    ParticleSystem& inner = *bottom.addComponent<ParticleSystem>();
};

TEST_F(Emitters, PlayPauseAndStopReachEveryEmitterBelowUnlessToldOtherwise) {
    middle.setActive(false);  // inactive ones included
    outer.play();
    EXPECT_EQ(inner.state(), ParticleSystem::State::Playing);
    outer.pause();
    EXPECT_EQ(inner.state(), ParticleSystem::State::Paused);
    outer.stop();
    EXPECT_EQ(inner.state(), ParticleSystem::State::Stopped);
    outer.play(false);
    EXPECT_EQ(outer.state(), ParticleSystem::State::Playing);
    EXPECT_EQ(inner.state(), ParticleSystem::State::Stopped);
}

TEST_F(Emitters, PausingAStoppedEmitterLeavesItStopped) {
    inner.play(false);
    // The outer emitter is stopped and ignores the pause itself, but still passes it down to the
    // playing one.
    outer.pause();
    EXPECT_EQ(outer.state(), ParticleSystem::State::Stopped) << "nothing to pause";
    EXPECT_EQ(inner.state(), ParticleSystem::State::Paused);
}

}  // namespace
