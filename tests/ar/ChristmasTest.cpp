/*
 * Plays sequences of tracking reports for the Navidad target against the shipped scene and checks
 * what they do to the model, the soundtrack, the calendar and the time scale. The fixture launches
 * the scene before each test, and a test that needs other starting conditions launches again
 * itself. Results are read from the live objects and from recorded audio events, so a check can
 * count plays as well as ask whether a sound is on.
 */
#include "ar/DetectorNavidad.h"
#include "calendar/DetectorValoresTiempo.h"
#include "tests/ar/ShippedScene.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

class Christmas : public ShippedScene {
protected:
    void SetUp() override {
        ShippedScene::SetUp();
        launchShipped();
    }
    DetectorNavidad& navidad() { return *component<DetectorNavidad>("ImageTarget_Navidad"); }
    // The lookup includes inactive objects because the model starts switched off.
    runtime::SceneObject& model() { return *world().findIncludingInactive("Navidad(Clone)"); }
};

TEST_F(Christmas, TheModelWaitsHiddenAndItsPianoPlaysWhenItFirstAppears) {
    EXPECT_FALSE(model().activeSelf());
    EXPECT_FALSE(playing("Navidad(Clone)"));
    report("Navidad", TargetStatus::Tracked);
    EXPECT_TRUE(model().activeSelf());
    // The report activates the model at once, but its piano is checked only after a frame has run.
    run(frameLength);
    EXPECT_TRUE(playing("Navidad(Clone)"));
    EXPECT_EQ(count("audio", "Navidad(Clone)", "play \"Jingle Bells Classical Piano\""), 1u);
}

TEST_F(Christmas, FoundTwiceTheSoundtrackPlaysOverItself) {
    report("Navidad", TargetStatus::Tracked);
    run(2);
    report("Navidad", TargetStatus::ExtendedTracked);
    EXPECT_EQ(count("audio", "AudioNavidad", "oneshot"), 2u);
    EXPECT_TRUE(playing("AudioNavidad"));
}

TEST_F(Christmas, LostItStopsEverySoundOfTheSoundtrackAndKeepsTheModel) {
    report("Navidad", TargetStatus::Tracked);
    run(1);
    report("Navidad", TargetStatus::ExtendedTracked);
    // The stamp goes back to Tracked before NoPose, because a loss out of ExtendedTracked would
    // leave the music playing.
    report("Navidad", TargetStatus::Tracked);
    report("Navidad", TargetStatus::NoPose);
    EXPECT_FALSE(playing("AudioNavidad"));
    EXPECT_TRUE(model().activeSelf());
    report("Navidad", TargetStatus::Limited);
    EXPECT_TRUE(model().activeSelf());
}

// Only the loss of a tracked stamp stops the music; any other report that finds nothing leaves it.
TEST_F(Christmas, NotFoundReportsOtherThanTheLossOfATrackedStampKeepTheSoundtrack) {
    // The status just before the report decides: in the fourth sequence NoPose follows Limited, so
    // it is not the loss of a tracked stamp, although the stamp was Tracked earlier.
    const std::vector<std::vector<TargetStatus>> ways = {
        {TargetStatus::Tracked, TargetStatus::Limited},
        {TargetStatus::ExtendedTracked, TargetStatus::NoPose},
        {TargetStatus::Detected, TargetStatus::NoPose},
        {TargetStatus::Tracked, TargetStatus::Limited, TargetStatus::NoPose},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(::testing::PrintToString(static_cast<int>(way.front())) + " .. " +
                     ::testing::PrintToString(static_cast<int>(way.back())));
        launchShipped();
        for (TargetStatus s : way) report("Navidad", s);
        run(frameLength);
        EXPECT_TRUE(playing("AudioNavidad"));
        EXPECT_EQ(count("audio", "AudioNavidad", "stop"), 0u);
    }
}

TEST_F(Christmas, FoundItRestartsTheCalendarAndRestoresTheTimeScale) {
    auto* calendario = navidad().scriptCalendario.get();
    ASSERT_NE(calendario, nullptr);
    // Both flags and the time scale are first set to values that the found report has to change,
    // so untouched defaults cannot pass.
    calendario->primeraVez = true;
    calendario->desactivador = true;
    world().time().setTimeScale(0);
    report("Navidad", TargetStatus::Detected);
    EXPECT_FALSE(calendario->primeraVez);
    EXPECT_FALSE(calendario->desactivador);
    EXPECT_EQ(world().time().timeScale(), 1.0);
}

TEST_F(Christmas, WithoutACalendarTheRestOfTheFoundReportStillRuns) {
    navidad().scriptCalendario = nullptr;
    report("Navidad", TargetStatus::Tracked);
    EXPECT_TRUE(playing("AudioNavidad"));
    EXPECT_TRUE(model().activeSelf());
}

TEST_F(Christmas, AStampAlreadyInViewAtStartShowsItsModel) {
    launchShipped([](runtime::World& world) {
        world.tracker().report("Navidad", TargetStatus::Tracked, runtime::StatusInfo::Normal);
    });
    EXPECT_TRUE(model().activeSelf());
    EXPECT_TRUE(playing("AudioNavidad"));
}

TEST_F(Christmas, WithoutThePackagedPieceTheModelStaysSilent) {
    nlohmann::json scene = shippedScene();
    auto& audio = scene["resources"]["audio"];
    audio.erase(
        std::remove_if(audio.begin(), audio.end(),
                       [](const nlohmann::json& c) { return c["name"] == "Jingle Bells Classical Piano"; }),
        audio.end());
    launch(scene);
    report("Navidad", TargetStatus::Tracked);
    run(frameLength);
    EXPECT_EQ(component<runtime::AudioSource>("Navidad(Clone)")->clip, nullptr);
    // No detail is given, so an audio event of any sort on the model would fail the check.
    EXPECT_EQ(count("audio", "Navidad(Clone)"), 0u);
}

}  // namespace
}  // namespace tarvena::testing
