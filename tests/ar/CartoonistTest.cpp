/*
 * Plays the cartoonist's stamp in the main scene through sightings and losses, and checks what the
 * app shows and sounds at each moment. A test reports a tracking status, runs frames until the
 * detector's own clock reaches a given second, and then looks at the clones, the narration, the
 * film and the trace. That clock stands still while the stamp is lost, so times here mean time in
 * view. The narration comes first, the film takes over at 8.5 s, and past seventy seconds the run
 * starts again. The stored language has to be set before the first sighting. Further tests cover
 * the scrollbar, the tap, the figure's facing and the moon's reset.
 */
#include "app/StoredSettings.h"
#include "ar/ControlScrollMirtel.h"
#include "ar/DetectorMirtel.h"
#include "ar/ReproduceMirtel.h"
#include "platform/core/Ui.h"
#include "tests/ar/ShippedScene.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

class Cartoonist : public ShippedScene {
protected:
    // Each test begins with the scene already running and no stamp reported. Those that need
    // another beginning launch it again themselves.
    void SetUp() override {
        ShippedScene::SetUp();
        launchShipped();
    }
    // Looked up on every call, because a test may launch the scene again; do not keep the
    // reference across a launch.
    DetectorMirtel& mirtel() { return *component<DetectorMirtel>("ImageTarget_Mirtel"); }
    // Waits on the detector's clock, which keeps its value over a loss. After a loss at 5 s,
    // asking for 8.45 runs about 3.45 s more and not 8.45.
    bool shownFor(float seconds) {
        return runUntil([this] { return mirtel().contador.seconds(); }, seconds);
    }
    runtime::SceneObject* content() { return world().find("Mirtel(Clone)"); }
    // The playback position in seconds. The source has to exist in the scene, as the result is
    // used without a check.
    double narrationAt(const std::string& source) { return component<runtime::AudioSource>(source)->time(); }
};

// Pairs the stored language number with the narration expected to sound for it.
struct Language {
    int idioma;
    const char* source;
};

class CartoonistInEachLanguage : public Cartoonist, public ::testing::WithParamInterface<Language> {};

TEST_P(CartoonistInEachLanguage, LostAtFiveSecondsAndFoundAgainClonesAnewAndGoesOnWhereItStopped) {
    // Stored before the report, because the sighting is what starts the narration in the chosen
    // language.
    storeInt(world(), "Idioma", GetParam().idioma);
    report("Mirtel", TargetStatus::Tracked);
    ASSERT_TRUE(shownFor(5.f));
    const runtime::SceneObject* first = content();
    ASSERT_NE(first, nullptr);
    report("Mirtel", TargetStatus::NoPose);
    // The loss is given a frame to take effect before the clones are counted, while the sighting
    // further down is checked straight after its report.
    world().frame(frameLength);
    EXPECT_EQ(alive("Mirtel(Clone)"), 0u);
    EXPECT_FALSE(playing(GetParam().source));
    const double held = mirtel().contador.seconds();
    const double paused = narrationAt(GetParam().source);
    // Clock and narration start together, so the sound has to have stopped about where the clock
    // did.
    EXPECT_NEAR(paused, held, 0.05);
    run(3);
    // Compared exactly: three seconds without the stamp may not move the clock at all.
    EXPECT_EQ(mirtel().contador.seconds(), held) << "the clock stands while the stamp is away";

    report("Mirtel", TargetStatus::Tracked);
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
    EXPECT_TRUE(playing(GetParam().source));
    EXPECT_NEAR(narrationAt(GetParam().source), paused, 1e-9) << "resumed, not started over";
    // The trace keeps every creation, so two are counted although a single clone is alive.
    EXPECT_EQ(count("create", "Mirtel(Clone)"), 2u);

    // 8.45 and 8.52 lie on either side of the film's step at 8.5 s, which shows that the step
    // counts time in view, with the three seconds of absence left out.
    ASSERT_TRUE(shownFor(8.45f));
    EXPECT_FALSE(shown("PantallaMirtel", "Mostrada"));
    ASSERT_TRUE(shownFor(8.52f));
    EXPECT_TRUE(shown("PantallaMirtel", "Mostrada"));
    EXPECT_TRUE(filmPlaying("PantallaMirtel"));
    EXPECT_FALSE(playing("AudioMirtelESP"));
    EXPECT_FALSE(playing("AudioMirtelENG"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CartoonistInEachLanguage,
                         ::testing::Values(Language{0, "AudioMirtelESP"}, Language{1, "AudioMirtelENG"}));

// The Spanish narration ends at 8.4 s, the English one at 8.5 s: a sighting in between resumes
// only the English one.
TEST_F(Cartoonist, LostAtEightPointFourFiveResumesOnlyTheEnglishNarration) {
    struct Case {
        int idioma;
        const char* source;
        bool resumes;
    };
    for (const Case c : {Case{0, "AudioMirtelESP", false}, Case{1, "AudioMirtelENG", true}}) {
        SCOPED_TRACE(c.source);
        // The second language needs a clock at zero and a stamp not yet seen, so the scene is
        // launched for each.
        launchShipped();
        storeInt(world(), "Idioma", c.idioma);
        report("Mirtel", TargetStatus::Tracked);
        ASSERT_TRUE(shownFor(8.45f));
        // Frames are whole steps and could carry the clock past 8.5 s. The English narration would
        // then be over too, and the case would prove nothing.
        ASSERT_LT(mirtel().contador.seconds(), 8.5f);
        report("Mirtel", TargetStatus::NoPose);
        run(1);
        // Starts and resumptions are added together, since either would mean the narration sounds
        // again. Taking this count away afterwards leaves what the second sighting alone caused:
        // one for English, none for Spanish.
        const std::size_t plays = count("audio", c.source, "play") + count("audio", c.source, "resume");
        report("Mirtel", TargetStatus::Tracked);
        EXPECT_EQ(count("audio", c.source, "play") + count("audio", c.source, "resume") - plays,
                  c.resumes ? 1u : 0u);
        EXPECT_FALSE(shown("PantallaMirtel", "Mostrada"));
        ASSERT_TRUE(shownFor(8.52f));
        EXPECT_TRUE(shown("PantallaMirtel", "Mostrada")) << "the video step still runs at 8.5 s";
        EXPECT_TRUE(filmPlaying("PantallaMirtel"));
    }
}

// Thirty seconds lies within the film's part of the run, so the second sighting has to go straight
// to the screen with no new start of the narration.
TEST_F(Cartoonist, LostAtThirtySecondsAndFoundAgainShowsTheFilmAtOnceWithoutNarration) {
    report("Mirtel", TargetStatus::Tracked);
    ASSERT_TRUE(shownFor(30.f));
    report("Mirtel", TargetStatus::NoPose);
    run(0.5);
    EXPECT_FALSE(filmPlaying("PantallaMirtel"));
    const std::size_t narrations = count("audio", "AudioMirtelESP", "play");
    report("Mirtel", TargetStatus::Tracked);
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
    EXPECT_TRUE(filmPlaying("PantallaMirtel"));
    EXPECT_TRUE(shown("PantallaMirtel", "Mostrada"));
    EXPECT_EQ(count("audio", "AudioMirtelESP", "play"), narrations);
    EXPECT_FALSE(playing("AudioMirtelESP"));
}

TEST_F(Cartoonist, OnlyTheLostReportHidesTheContentAndOnlyTheFirstFoundOneClonesIt) {
    report("Mirtel", TargetStatus::Tracked);
    ASSERT_TRUE(shownFor(2.f));
    report("Mirtel", TargetStatus::Limited);
    run(1);
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
    // Two seconds before the Limited report and one after it make about three; 2.9 leaves room for
    // frame rounding.
    EXPECT_GT(mirtel().contador.seconds(), 2.9f) << "the clock keeps running";
    EXPECT_TRUE(playing("AudioMirtelESP"));

    report("Mirtel", TargetStatus::Tracked);
    // Time is stopped by hand to show that a repeated found report still sets the time scale back
    // to 1, even though it makes no new clone.
    world().time().setTimeScale(0);
    report("Mirtel", TargetStatus::ExtendedTracked);
    EXPECT_EQ(world().time().timeScale(), 1.0);
    run(0.5);
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
    EXPECT_EQ(count("create", "Mirtel(Clone)"), 1u);
    EXPECT_EQ(count("audio", "AudioMirtelESP", "play"), 1u);
}

TEST_F(Cartoonist, PastSeventySecondsTheScreenGoesAndTheNarrationStartsOverWithNoSecondVideoStep) {
    report("Mirtel", TargetStatus::Tracked);
    // The helper waits for a number to reach a limit, so the flag is turned into 0 or 1 and
    // awaited at 1. The clock cannot be awaited here, because it goes back to the start at this
    // very moment.
    ASSERT_TRUE(runUntil([this] { return mirtel().desactivador03 ? 1.f : 0.f; }, 1.f));
    EXPECT_LT(mirtel().contador.seconds(), 0.05f);
    EXPECT_FALSE(shown("PantallaMirtel", "Mostrada"));
    EXPECT_FALSE(filmPlaying("PantallaMirtel"));
    EXPECT_TRUE(playing("AudioMirtelESP"));
    EXPECT_LT(narrationAt("AudioMirtelESP"), 0.05) << "from the start";
    const std::size_t films = count("video", "PantallaMirtel");
    // Nine seconds is past the 8.5 s step, so an unchanged count of video events shows that the
    // step did not run a second time.
    ASSERT_TRUE(shownFor(9.f));
    EXPECT_EQ(count("video", "PantallaMirtel"), films);
    EXPECT_FALSE(shown("PantallaMirtel", "Mostrada"));
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
}

TEST_F(Cartoonist, AStampAlreadyInViewAtStartIsShownOnceAndItsClockRuns) {
    // Reported from within the launch and not after it, so the stamp is in view from the
    // beginning.
    launchShipped([](runtime::World& world) {
        world.tracker().report("Mirtel", TargetStatus::Tracked, runtime::StatusInfo::Normal);
    });
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u);
    EXPECT_TRUE(mirtel().desactivador);
    run(1);
    EXPECT_GT(mirtel().contador.seconds(), 0.9f);
    report("Mirtel", TargetStatus::ExtendedTracked);
    EXPECT_EQ(alive("Mirtel(Clone)"), 1u) << "no second copy on the stamp";
    report("Mirtel", TargetStatus::Tracked);
    report("Mirtel", TargetStatus::NoPose);
    world().frame(frameLength);
    EXPECT_EQ(alive("Mirtel(Clone)"), 0u) << "the loss takes every copy away";
}

TEST_F(Cartoonist, ATapOnTheScreenPlaysTheFilmAndSilencesTheNarration) {
    report("Mirtel", TargetStatus::Tracked);
    run(2);
    ASSERT_TRUE(playing("AudioMirtelESP"));
    world().find("ReproduceMirtel")->getComponent<ReproduceMirtel>()->OnTap();
    EXPECT_TRUE(filmPlaying("PantallaMirtel"));
    EXPECT_FALSE(playing("AudioMirtelESP"));
}

TEST_F(Cartoonist, TheCartoonistFacesTheCamera) {
    world().findIncludingInactive("ARCamera")->transform().setPosition({0.3f, 0.4f, -1.f});
    // The camera is put off every axis, so a figure turned about one axis alone would not face it.
    report("Mirtel", TargetStatus::Tracked);
    run(2 * frameLength);
    auto& figure = world().find("DibujanteMirtel")->transform();
    const glm::vec3 toCamera = glm::normalize(glm::vec3(0.3f, 0.4f, -1.f) - figure.position());
    const glm::vec3 forward = figure.rotation() * glm::vec3(0, 0, 1);
    // Both vectors have length one, so a product of 1 means the same direction. The tolerance
    // allows about a quarter of a degree.
    EXPECT_NEAR(glm::dot(forward, toCamera), 1.f, 1e-5f);
}

TEST_F(Cartoonist, TheScrollbarStepsThroughTwelvePositionsAndStopsAtEachEnd) {
    report("Mirtel", TargetStatus::Tracked);
    run(frameLength);
    auto* bar = world().find("ScrollMirtel")->getComponent<runtime::Scrollbar>();
    auto* control = world().find("ScrollMirtel")->getComponent<ControlScrollMirtel>();
    auto press = [this](const char* button) {
        world().find(button)->getComponent<runtime::Button>()->click();
    };
    // The position at the start, 0, is not listed, so entry i belongs to estado i + 1. The steps
    // are not even: the first is 0.09148734 where an eleventh would be 0.0909, so the values are
    // compared exactly and not computed.
    const float positions[] = {0.09148734f, 0.1822409f, 0.273239f,  0.364237f, 0.4557244f, 0.5457441f,
                               0.6369868f,  0.7277403f, 0.8184939f, 0.909492f, 1.f};
    for (int i = 0; i < 11; ++i) {
        press("BotonScrollMas");
        EXPECT_EQ(control->estado, i + 1);
        EXPECT_EQ(bar->value(), positions[i]);
    }
    // Counting the scroll events shows that a press at the end does not move the bar at all, not
    // even to the value it already has.
    const std::size_t moves = count("scroll", "ScrollMirtel");
    press("BotonScrollMas");
    EXPECT_EQ(control->estado, 11) << "the twelfth press does nothing";
    EXPECT_EQ(count("scroll", "ScrollMirtel"), moves);
    // Here i is the estado after the press: 10 expects entry 9, 0.909492, and 0 expects the
    // unlisted start.
    for (int i = 10; i >= 0; --i) {
        press("BotonScrollMenos");
        EXPECT_EQ(bar->value(), i == 0 ? 0.f : positions[i - 1]);
    }
    press("BotonScrollMenos");
    EXPECT_EQ(control->estado, 0);
    EXPECT_EQ(bar->value(), 0.f);
}

TEST_F(Cartoonist, LosingTheCartoonistWhileTheMoonRunsResetsTheMoon) {
    report("Luna", TargetStatus::Tracked);
    report("Mirtel", TargetStatus::Tracked);
    // Two seconds take the moon past its first step at 1 s, so there is something for the loss to
    // undo.
    run(2);
    ASSERT_TRUE(shown("Corazon", "Mostrado"));
    ASSERT_TRUE(playing("AudioManagerLunaESP"));
    report("Mirtel", TargetStatus::NoPose);
    run(frameLength);
    EXPECT_FALSE(gm().accionLuna);
    EXPECT_FALSE(shown("Corazon", "Mostrado"));
    EXPECT_FALSE(playing("AudioManagerLunaESP"));
}

}  // namespace
}  // namespace tarvena::testing
