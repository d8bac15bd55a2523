/*
 * Runs the moon and cathedral experiences on the packed bundles and checks their timelines. SetUp
 * launches the world and registers both bundles as answers; sight() reports a stamp and lets the
 * download land, after which the tests advance simulated time and read animator flags, sounds,
 * clones and spawner counters. The last two tests raise the manager's flag directly and need no
 * bundle, since they look only at the spawners' time windows.
 */
#include "ar/AnimacionLuna.h"
#include "ar/ApoloXI.h"
#include "ar/ControlTornado.h"
#include "ar/RotacionSellos.h"
#include "ar/SpawnSellos2.h"
#include "ar/SpawnerSellos.h"
#include "platform/core/Animator.h"
#include "platform/core/VideoPlayer.h"
#include "tests/ar/ContentWorld.h"
#include "tests/ar/StampTurns.h"

namespace tarvena::testing {
namespace {

using runtime::MemoryTransport;
using runtime::TargetStatus;

class Experience : public ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        launch();
        // The answers come after launch() because launch() makes the transport that memory points
        // to; a later launch() starts with one that has no answers.
        for (const char* name : {"luna", "catedral"}) {
            auto bytes = shippedBundle(name);
            memory->answer(bundleUrl(std::string(name) + ".bundle"),
                           MemoryTransport::ok(std::string(bytes.begin(), bytes.end())));
        }
    }
    // Found, downloaded and created: the run of the experience has just begun.
    void sight(const std::string& target) {
        report(target, TargetStatus::Tracked);
        // This is one frame (1 + 0.5 cut to 1), after which run() keeps adding frames until the
        // download lands, so the experience's count may already be above zero on return.
        run(frameLength);
        ASSERT_FALSE(anyDownloading());
    }
    AnimacionLuna& luna() { return *component<AnimacionLuna>("ScriptManager"); }
    bool shown(const std::string& object, const char* param) {
        auto* a = component<runtime::Animator>(object);
        return a && a->getBool(param);
    }
    // Stops on the first frame at or past contador, so it can overshoot by up to a frame. The
    // count must be advancing, with the stamp in view and the time scale above zero, or the loop
    // does not end.
    void runLunaTo(float contador) {
        while (luna().contador.seconds() < contador) world().frame(frameLength);
    }
};

TEST_F(Experience, MoonLostAtTenSecondsResetsEverythingAndStartsOverWhenFoundAgain) {
    sight("Luna");
    runLunaTo(10.f);
    EXPECT_TRUE(shown("SuperficieLunar", "Mostrada"));
    EXPECT_TRUE(component<runtime::AudioSource>("AudioManagerLunaESP")->isPlaying());
    component<ApoloXI>("ApoloXI")->OnTap();
    report("Luna", TargetStatus::NoPose);
    world().frame(frameLength);
    EXPECT_FALSE(shown("SuperficieLunar", "Mostrada"));
    EXPECT_FALSE(shown("ApoloXI", "Mostrada"));
    EXPECT_FALSE(shown("PlanoPantalla", "Mostrada"));
    EXPECT_FALSE(component<runtime::AudioSource>("AudioManagerLunaESP")->isPlaying());
    EXPECT_FALSE(component<runtime::VideoPlayer>("PantallaLuna")->isPlaying());
    EXPECT_EQ(luna().contador.seconds(), 0.f);

    report("Luna", TargetStatus::Tracked);
    // The count restarted from 0, so 54 frames make 0.9 s and no heart yet; the next 12 make 1.1
    // s, past the step at one second.
    run(0.9);
    EXPECT_FALSE(shown("Corazon", "Mostrado"));
    run(0.2);
    EXPECT_TRUE(shown("Corazon", "Mostrado"));
}

TEST_F(Experience, MoonLostBeforeItsFirstSecondHoldsTheCount) {
    sight("Luna");
    runLunaTo(0.5f);
    const double held = luna().contador.seconds();
    report("Luna", TargetStatus::NoPose);
    run(0.5);
    // Exact equality holds because the loss leaves the count alone: 30 frames neither advance nor
    // reset it.
    EXPECT_EQ(luna().contador.seconds(), held) << "a loss before the first second resets nothing";
    // A loss right after a reset behaves the same: the latch keeps the reset from running again.
    report("Luna", TargetStatus::Tracked);
    runLunaTo(1.05f);
    EXPECT_TRUE(shown("Corazon", "Mostrado"));
}

TEST_F(Experience, MoonPastTwentySecondsHasExactlyOneAstronautAndOneFinger) {
    sight("Luna");
    runLunaTo(16.1f);
    EXPECT_EQ(alive("Astronauta(Clone)"), 1u);
    EXPECT_EQ(alive("Dedo(Clone)"), 0u);
    // About 530 frames pass between the two checks, so an astronaut cloned again on a later frame
    // would raise the count above one.
    runLunaTo(25.f);
    EXPECT_EQ(alive("Astronauta(Clone)"), 1u);
    EXPECT_EQ(alive("Dedo(Clone)"), 1u);
    EXPECT_EQ(object("Astronauta(Clone)")->parent()->name(), "SitioAstronauta");
    report("Luna", TargetStatus::NoPose);
    run(0.1);
    EXPECT_EQ(alive("Astronauta(Clone)"), 0u);
    EXPECT_EQ(alive("Dedo(Clone)"), 0u);
}

TEST_F(Experience, ATapOnApolloBeforeSixSecondsOpensTheVideo) {
    sight("Luna");
    runLunaTo(2.f);
    component<ApoloXI>("ApoloXI")->OnTap();
    EXPECT_TRUE(shown("PlanoPantalla", "Mostrada"));
    EXPECT_TRUE(component<runtime::VideoPlayer>("PantallaLuna")->isPlaying());
    EXPECT_FALSE(shown("SuperficieLunar", "Mostrada"));
}

TEST_F(Experience, MoonTimeScaleZeroFreezesTheCount) {
    sight("Luna");
    runLunaTo(0.5f);
    world().time().setTimeScale(0);
    const double held = luna().contador.seconds();
    run(5);
    EXPECT_EQ(luna().contador.seconds(), held);
    EXPECT_FALSE(shown("Corazon", "Mostrado"));
}

TEST_F(Experience, OneSevenSecondFrameRunsTheFirstTwoStepsInOrder) {
    sight("Luna");
    // sight() has already advanced the count, so it goes back to 0 and the earlier events are
    // dropped. The single 7 s frame then has to cross both steps by itself: the heart on and off,
    // then the surface and its sound.
    luna().contador.reset();
    events.clear();
    world().frame(7.0);
    EXPECT_EQ(count("anim", "Corazon", "Mostrado=true"), 1u);
    EXPECT_EQ(count("anim", "Corazon", "Mostrado=false"), 1u);
    EXPECT_FALSE(shown("Corazon", "Mostrado"));
    EXPECT_TRUE(shown("SuperficieLunar", "Mostrada"));
    EXPECT_EQ(count("audio", "AudioManagerLunaESP", "play"), 1u);
    EXPECT_EQ(alive("Astronauta(Clone)"), 0u);
}

TEST_F(Experience, CathedralFoundAndLostAfterFourSecondsNeverShowsAndFoundAgainShowsFiveSecondsLater) {
    sight("Catedral");
    run(4);
    report("Catedral", TargetStatus::NoPose);
    run(0.1);
    EXPECT_EQ(count("anim", "Catedral", "Mostrada=true"), 0u);
    report("Catedral", TargetStatus::Tracked);
    // The loss discarded the first 4 s; had they been kept, the cathedral would appear after 1 s
    // more. Instead 4.9 s is still too early and 5.1 s is enough.
    run(4.9);
    EXPECT_FALSE(shown("Catedral", "Mostrada"));
    run(0.2);
    EXPECT_TRUE(shown("Catedral", "Mostrada"));
}

TEST_F(Experience, TornadoSpawnersStopAtTheirCapsAndStampsAreDrawnIntoTheTornado) {
    sight("Catedral");
    EXPECT_TRUE(component<ControlTornado>("ScriptManager")->tornado) << "wired by CatedralPlantilla";
    run(frameLength);
    EXPECT_TRUE(component<ControlTornado>("ScriptManager")->tornado->isEmitting());
    run(4.5);
    EXPECT_EQ(component<SpawnerSellos>("SpawnerSellos")->numeroSellos, 30);
    EXPECT_EQ(component<SpawnSellos2>("SpawnSellos2")->numeroSellos, 30);
    std::size_t caught = 0, stamps = 0;
    for (auto* holder : {object("SpawnerSellos"), object("SpawnSellos2")})
        for (auto* r : holder->getComponentsInChildren<RotacionSellos>(true)) {
            ++stamps;
            caught += !r->recienAtrapado;
        }
    // Without this check, having no stamps would satisfy the equality below as 0 == 0.
    EXPECT_GT(stamps, 0u);
    EXPECT_EQ(caught, stamps) << "every live stamp has touched the tornado's trigger by now";
}

TEST_F(Experience, CaughtStampsCircleTheTornado) {
    sight("Catedral");
    run(2.5);
    EXPECT_GT(largestTurnAboutTheTornado(world(), 1.0), 30.0);
}

TEST_F(Experience, TheFlagFallingDestroysEveryStampAndResetsBothSpawners) {
    sight("Catedral");
    run(1.5);
    EXPECT_GT(alive("Sello(Clone)"), 0u);
    report("Catedral", TargetStatus::Tracked);  // still in view: nothing changes
    report("Catedral", TargetStatus::NoPose);
    run(2 * frameLength);
    EXPECT_EQ(alive("Sello(Clone)"), 0u);
    EXPECT_EQ(component<SpawnerSellos>("SpawnerSellos")->numeroSellos, 0);
    EXPECT_EQ(component<SpawnSellos2>("SpawnSellos2")->contador.seconds(), 0.f);
    EXPECT_FALSE(component<ControlTornado>("ScriptManager")->tornado->isEmitting());
    report("Catedral", TargetStatus::Tracked);
    run(0.5);
    EXPECT_GT(component<SpawnerSellos>("SpawnerSellos")->numeroSellos, 0) << "a fresh burst from 0";
}

TEST_F(Experience, AFrameExactlyOnAWindowBorderSpawnsNothing) {
    gm().accion = true;
    frameLength = 0.25;  // exact in binary: the clock lands on 1, 2, 3 and 4
    // Twenty frames end at 0.25, 0.5 and so on up to 5. The first spawner adds a stamp on each
    // frame strictly inside 0-1, 1-2 and 2-3, three apiece. The second's windows are 0-1, 1-3 and
    // 3-4, which hold 3, 7 and 3 such frames.
    run(5);
    EXPECT_EQ(component<SpawnerSellos>("SpawnerSellos")->numeroSellos, 9)
        << "three a window, none on 1, 2 or 3";
    EXPECT_EQ(component<SpawnSellos2>("SpawnSellos2")->numeroSellos, 13) << "3 + 7 + 3: none on 1, 3 or 4";
}

TEST_F(Experience, AtAnyFrameRateTheFrameThatEndsOnAWindowBorderSpawnsNothingAndTheNextDoes) {
    for (int fps : {25, 30, 60, 144}) {
        SCOPED_TRACE(fps);
        launch();
        world().time().setFrameRate(fps);
        frameLength = 1.0 / fps;
        // Raised after launch() has run its first frame, so that frame, which still has the
        // previous length, is not counted.
        gm().accion = true;
        auto* first = component<SpawnerSellos>("SpawnerSellos");
        auto* second = component<SpawnSellos2>("SpawnSellos2");
        // The k-th frame the spawners count ends k / fps seconds after the flag rose.
        auto spawnedIn = [&](int frame) {
            std::pair<int, int> before{first->numeroSellos, second->numeroSellos};
            for (int k = 0; k < frame; ++k) world().frame(frameLength);
            return std::pair<bool, bool>{first->numeroSellos > before.first,
                                         second->numeroSellos > before.second};
        };
        // At 25 fps this runs 24 frames; frame 25 ends at 1 s and 26 follows. Then 23 more reach
        // frame 49, 50 ends at 2 s and 51 follows; 23 more reach 74, 75 ends at 3 s and 76
        // follows.
        spawnedIn(fps - 1);
        EXPECT_EQ(spawnedIn(1), (std::pair<bool, bool>{false, false})) << "the frame that ends at 1 s";
        EXPECT_EQ(spawnedIn(1), (std::pair<bool, bool>{true, true})) << "the frame after it";
        spawnedIn(fps - 2);
        // Only the first spawner has a border at 2 s, so the second's result is ignored. At 3 s
        // the second is asked, because the first has no window after that.
        EXPECT_FALSE(spawnedIn(1).first) << "the frame that ends at 2 s";
        EXPECT_TRUE(spawnedIn(1).first) << "the frame after it";
        spawnedIn(fps - 2);
        EXPECT_FALSE(spawnedIn(1).second) << "the frame that ends at 3 s";
        EXPECT_TRUE(spawnedIn(1).second) << "the frame after it";
    }
}

}  // namespace
}  // namespace tarvena::testing
