/*
 * Runs the shipped AR scene frame by frame and checks what the caldereta target plays, shows and
 * resets as its tracking status changes. The tests report a status, advance frames until the
 * target's own counter reaches a chosen second, then look at sound, film, particles, animator and
 * the game manager's flag. That counter stands still while the target is lost, so it, and not
 * elapsed time, places a test on the timeline. A loss before the finish must hold everything for
 * resuming, while a loss after it must put everything back to the start.
 */
#include "ar/TevrinCaldereta.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Renderer.h"
#include "tests/ar/ShippedScene.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

class TwoPart : public ShippedScene {
protected:
    void SetUp() override {
        ShippedScene::SetUp();
        launchShipped();
    }
    // The object and its component must be in the scene, because the pointer is dereferenced
    // without a check.
    TevrinCaldereta& caldereta() { return *component<TevrinCaldereta>("ImageTarget_Caldereta"); }
    // The argument is a reading of the counter, not a duration: asking for 23.05 after 9.05 runs
    // about 14 s more. It gives false when the counter is paused, once runUntil's frame bound is
    // used up.
    bool inViewFor(float seconds) {
        return runUntil([this] { return caldereta().counter.seconds(); }, seconds);
    }
    bool particles() { return component<runtime::ParticleSystem>("TornadoCaldereta")->isEmitting(); }
    // Searches inactive objects too, since the screen is inactive for part of the timeline and its
    // flag must still be readable then.
    bool screenActive() { return world().findIncludingInactive("PantallaCaldereta")->activeSelf(); }
    float animSpeed() { return component<runtime::Animator>("ModeloCaldereta")->speed(); }
};

TEST_F(TwoPart, KeptInViewItRunsItsWholeTimeline) {
    report("Caldereta", TargetStatus::Tracked);
    run(frameLength);
    EXPECT_TRUE(playing("AudioCaldereta"));
    EXPECT_TRUE(world().find("ModeloCaldereta"));
    EXPECT_FALSE(particles());
    EXPECT_FALSE(gm().accion);

    ASSERT_TRUE(inViewFor(9.05f));
    EXPECT_TRUE(particles());
    EXPECT_TRUE(gm().accion) << "the stamp tornado runs";
    EXPECT_FALSE(shown("ModeloCaldereta", "2Part"));

    ASSERT_TRUE(inViewFor(23.05f));
    EXPECT_FALSE(gm().accion);
    EXPECT_TRUE(shown("ModeloCaldereta", "2Part"));
    EXPECT_FALSE(screenActive());

    // The screen was still inactive at 23.05 and must be active with its film playing here, so the
    // change falls between the two readings.
    ASSERT_TRUE(inViewFor(30.05f));
    EXPECT_TRUE(screenActive());
    EXPECT_TRUE(filmPlaying("PantallaCaldereta"));
    EXPECT_TRUE(caldereta().audioFinished);

    // Events recorded up to 118.9 are dropped, so the emptiness check below judges just the last
    // 0.6 s, in which the timeline finishes.
    ASSERT_TRUE(inViewFor(118.9f));
    events.clear();
    ASSERT_TRUE(inViewFor(119.5f));
    EXPECT_TRUE(caldereta().finished);
    EXPECT_TRUE(events.empty()) << "nothing visible changes at the finish";
}

TEST_F(TwoPart, LostInTheTornadoWindowResumesWhereItStoodAndTheTornadoComesBack) {
    report("Caldereta", TargetStatus::Tracked);
    // 15 s lies between 9.05 and 23.05, the readings at which the first test sees the tornado
    // running and over.
    ASSERT_TRUE(inViewFor(15.f));
    report("Caldereta", TargetStatus::NoPose);
    EXPECT_FALSE(gm().accion);
    EXPECT_FALSE(particles());
    EXPECT_FALSE(playing("AudioCaldereta"));
    EXPECT_EQ(animSpeed(), 0.f);
    // Both positions are read after the loss, so the four seconds out of view must add nothing to
    // the counter.
    const double held = caldereta().counter.seconds();
    const double narration = component<runtime::AudioSource>("AudioCaldereta")->time();
    run(4);
    EXPECT_EQ(caldereta().counter.seconds(), held);

    report("Caldereta", TargetStatus::Tracked);
    EXPECT_TRUE(playing("AudioCaldereta"));
    // No frame has run since the report, so the narration must stand exactly where it was, and the
    // tolerance covers rounding alone.
    EXPECT_NEAR(component<runtime::AudioSource>("AudioCaldereta")->time(), narration, 1e-9);
    EXPECT_EQ(animSpeed(), 1.f);
    // A single frame separates a true resume from a jump: the counter may gain one frameLength and
    // no more.
    world().frame(frameLength);
    EXPECT_TRUE(particles()) << "played again in the first frame";
    EXPECT_TRUE(gm().accion);
    EXPECT_NEAR(caldereta().counter.seconds(), held + frameLength, 1e-4);
    ASSERT_TRUE(inViewFor(23.05f));
    EXPECT_FALSE(gm().accion);
}

TEST_F(TwoPart, LostDuringTheFilmResumesItSilentlyAndKeepsTheSecondPart) {
    report("Caldereta", TargetStatus::Tracked);
    ASSERT_TRUE(inViewFor(40.f));
    report("Caldereta", TargetStatus::NoPose);
    EXPECT_FALSE(filmPlaying("PantallaCaldereta"));
    const double film = component<runtime::VideoPlayer>("PantallaCaldereta")->time();
    run(2);
    // Counted before the target is found again, so a narration started by that report would show
    // as a larger count.
    const std::size_t narrations = count("audio", "AudioCaldereta");
    report("Caldereta", TargetStatus::Tracked);
    world().frame(frameLength);
    EXPECT_EQ(count("audio", "AudioCaldereta"), narrations) << "the narration's time is over";
    EXPECT_TRUE(screenActive());
    EXPECT_TRUE(filmPlaying("PantallaCaldereta"));
    EXPECT_EQ(count("video", "PantallaCaldereta", "resume"), 1u);
    EXPECT_NEAR(component<runtime::VideoPlayer>("PantallaCaldereta")->time(), film, 1e-6)
        << "where it stopped";
    EXPECT_TRUE(shown("ModeloCaldereta", "2Part"));
    EXPECT_FALSE(gm().accion);
}

TEST_F(TwoPart, LostAfterTheFinishResetsEverythingForTheNextSighting) {
    report("Caldereta", TargetStatus::Tracked);
    // By 119.1 the timeline has finished, so the same NoPose report that holds the counter in the
    // tests above sets it to zero here.
    ASSERT_TRUE(inViewFor(119.1f));
    report("Caldereta", TargetStatus::NoPose);
    EXPECT_EQ(caldereta().counter.seconds(), 0.f);
    EXPECT_FALSE(caldereta().finished);
    EXPECT_FALSE(caldereta().audioFinished);
    EXPECT_FALSE(shown("ModeloCaldereta", "2Part"));
    EXPECT_FALSE(screenActive());
    EXPECT_EQ(world().find("ModeloCaldereta"), nullptr) << "the model is put away";
    EXPECT_EQ(component<runtime::VideoPlayer>("PantallaCaldereta")->time(), 0.0);

    run(1);
    report("Caldereta", TargetStatus::Tracked);
    run(frameLength);
    EXPECT_TRUE(world().find("ModeloCaldereta"));
    EXPECT_TRUE(playing("AudioCaldereta"));
    // The 0.05 s bound leaves room for the frame just run.
    EXPECT_LT(component<runtime::AudioSource>("AudioCaldereta")->time(), 0.05) << "from its beginning";
    EXPECT_FALSE(shown("ModeloCaldereta", "2Part"));
    EXPECT_FALSE(filmPlaying("PantallaCaldereta"));
    EXPECT_FALSE(particles());
}

TEST_F(TwoPart, ALimitedReportPausesExactlyAsALossDoes) {
    report("Caldereta", TargetStatus::Tracked);
    ASSERT_TRUE(inViewFor(12.f));
    report("Caldereta", TargetStatus::Limited);
    EXPECT_FALSE(caldereta().startCounter);
    EXPECT_FALSE(gm().accion);
    EXPECT_FALSE(particles());
    EXPECT_FALSE(playing("AudioCaldereta"));
    EXPECT_EQ(animSpeed(), 0.f);
    EXPECT_FALSE(component<runtime::Renderer>("ModeloCaldereta")->enabled());
    const double held = caldereta().counter.seconds();
    run(1);
    EXPECT_EQ(caldereta().counter.seconds(), held);
}

TEST_F(TwoPart, FoundAgainWhileInViewTheNarrationGoesOnWhereItIs) {
    report("Caldereta", TargetStatus::Tracked);
    ASSERT_TRUE(inViewFor(5.f));
    const double before = component<runtime::AudioSource>("AudioCaldereta")->time();
    // No loss comes between the two reports, so a restart would show as a jump from about 5 s back
    // to 0.
    report("Caldereta", TargetStatus::ExtendedTracked);
    EXPECT_TRUE(playing("AudioCaldereta"));
    EXPECT_NEAR(component<runtime::AudioSource>("AudioCaldereta")->time(), before, 1e-9)
        << "not started over";
    EXPECT_TRUE(caldereta().startCounter);
}

TEST_F(TwoPart, FoundWhileTheSceneIsFrozenItRunsAgain) {
    // At scale 0 scene time stands still, so the tracked report itself must set the scale back to
    // 1 before the counter can move.
    world().time().setTimeScale(0);  // the calendar's stamp was lost
    report("Caldereta", TargetStatus::Tracked);
    EXPECT_EQ(world().time().timeScale(), 1.0);
    run(1);
    EXPECT_GT(caldereta().counter.seconds(), 0.9f);
}

}  // namespace
}  // namespace tarvena::testing
