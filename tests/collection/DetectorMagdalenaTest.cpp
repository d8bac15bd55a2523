/*
 * Plays the hunt whose stamps are part of the scene, from the first sighting to the fifth find.
 * Tests launch the scene, feed it tracker reports, taps and clicks, and then look at the panels,
 * the hunt's count and the audio, particle and log traces. Where a check follows a report or a tap
 * with no run() between, the effect must happen within that very call.
 */
#include "collection/Detector_Magdalena.h"
#include "tests/collection/MagdalenaWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

// The hunt whose content is part of the scene (the offline build), finds bound in the scene.
class InSceneHunt : public MagdalenaWorld {
protected:
    void launchInScene() { launch(inSceneHunt()); }
    Detector_Magdalena& detector() { return *component<Detector_Magdalena>("ImageTarget_Magdalena"); }
    // Returns the scene as a JSON value of its own, so a test can change it before launching.
    static nlohmann::json inSceneHunt() { return mainScene(true); }
};

TEST_F(InSceneHunt, StartsUninformedWithBothPanelsHiddenAndGreetsAtASighting) {
    launchInScene();
    EXPECT_FALSE(shown("PanelInfoSellosPerdidos"));
    EXPECT_FALSE(shown("PanelFelicitacion"));
    EXPECT_FALSE(shown("CheckSelloPerdido04"));
    // Stopped on purpose, so that the scale of 1 below can only come from the sighting.
    world().time().setTimeScale(0);
    report("Magdalena", TargetStatus::Detected);
    EXPECT_EQ(world().time().timeScale(), 1);
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play audio/magdalena_ambiente"), 1u);
    EXPECT_TRUE(shown("PanelInfoSellosPerdidos"));
    EXPECT_TRUE(open("PanelInfoSellosPerdidos"));
}

// A stamp already in view when the scene starts is greeted by the report that registration
// gives at once; the hunt's own start must not hide that greeting again.
TEST_F(InSceneHunt, AStampInViewAtTheStartKeepsItsGreeting) {
    // An empty scene brings up the world first, which lets the report come before the hunt is
    // loaded into it.
    launch(nlohmann::json{{"name", "empty"}});
    report("Magdalena", TargetStatus::Tracked);  // the tracker sees it before the scene exists
    ASSERT_TRUE(
        succeeded(runtime::SceneLoader(world(), world().classes(), "01_PrincipalRA").load(inSceneHunt())));
    // Gives the hunt's start its chance to run; checking before it would miss a start that hides
    // the panel.
    run(0.1);
    EXPECT_TRUE(shown("PanelInfoSellosPerdidos"));
    EXPECT_TRUE(open("PanelInfoSellosPerdidos"));
    EXPECT_TRUE(component<runtime::AudioSource>("SonidoMagdalena")->isPlaying());
}

// One path of tracker reports and whether the sound should outlast it.
struct Report {
    const char* name;
    std::vector<TargetStatus> path;  // reports after a first Tracked
    bool soundKept;
};

class InSceneHuntLoss : public InSceneHunt, public ::testing::WithParamInterface<Report> {};

// What counts is the last step, not that the stamp was once Tracked: Tracked, Limited, NoPose
// keeps the sound, while Tracked straight to NoPose stops it. The trace must agree, with one stop
// or none.
TEST_P(InSceneHuntLoss, OnlyTrackedToNoPoseStopsTheSound) {
    launchInScene();
    report("Magdalena", TargetStatus::Tracked);
    for (auto s : GetParam().path) report("Magdalena", s);
    run(0.1);
    EXPECT_EQ(component<runtime::AudioSource>("SonidoMagdalena")->isPlaying(), GetParam().soundKept);
    EXPECT_EQ(count("audio", "SonidoMagdalena", "stop"), GetParam().soundKept ? 0u : 1u);
}

// The generator makes each `name` part of its test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Reports, InSceneHuntLoss,
    ::testing::Values(
        Report{"TrackedToNoPose", {TargetStatus::NoPose}, false},
        Report{"ExtendedTrackedToNoPose", {TargetStatus::ExtendedTracked, TargetStatus::NoPose}, true},
        Report{"DetectedToNoPose", {TargetStatus::Detected, TargetStatus::NoPose}, true},
        Report{"TrackedToLimited", {TargetStatus::Limited}, true},
        Report{"LimitedToNoPose", {TargetStatus::Limited, TargetStatus::NoPose}, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InSceneHunt, FindsBoundInTheSceneCountOnceEachAndTheFifthCongratulates) {
    launchInScene();
    report("Magdalena", TargetStatus::Tracked);
    run(0.1);
    // The second tap on the same stamp must change nothing: the count stays at 1 and the prize
    // sounds once.
    tap(lostStamp(2));
    tap(lostStamp(2));
    EXPECT_EQ(detector().numSellosPerdidos, 1);
    EXPECT_TRUE(shown("CheckSelloPerdido02"));
    EXPECT_EQ(count("audio", lostStamp(2), "oneshot audio/magdalena_premio"), 1u);
    // Brings the finds to four, one short of the congratulation, which the next tap sets off.
    for (int n : {1, 3, 4}) tap(lostStamp(n));
    EXPECT_FALSE(shown("PanelFelicitacion"));
    tap(lostStamp(5));
    EXPECT_TRUE(open("PanelFelicitacion"));
    // This prize sound comes from the hunt's own source; each find plays its sound from the stamp.
    EXPECT_EQ(count("audio", "SonidoMagdalena", "oneshot audio/magdalena_premio"), 1u);
    EXPECT_FALSE(logged("Detector_Magdalena has no") || logged("SelloPerdido has no"))
        << "the shipped in-scene content lacks nothing";
}

TEST_F(InSceneHunt, TheInformationPanelShowsAtEverySightingUntilItIsRead) {
    launchInScene();
    report("Magdalena", TargetStatus::Tracked);
    component<runtime::Animator>("PanelInfoSellosPerdidos")
        ->setBool("Abierto", false);  // say a later frame closed it
    // The loss in between makes the next Tracked a new sighting.
    report("Magdalena", TargetStatus::NoPose);
    report("Magdalena", TargetStatus::Tracked);
    EXPECT_TRUE(open("PanelInfoSellosPerdidos")) << "unread: opened again";

    click("BotonInformado");
    EXPECT_FALSE(open("PanelInfoSellosPerdidos"));
    EXPECT_EQ(count("particles", "BurbujasMagdalena", "play"), 1u);
    report("Magdalena", TargetStatus::NoPose);
    // The third Tracked report of the test, and so the third start of the sound counted below,
    // though the panel now stays closed.
    report("Magdalena", TargetStatus::Tracked);
    EXPECT_FALSE(open("PanelInfoSellosPerdidos"));
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play"), 3u) << "every sighting starts the sound";
}

TEST_F(InSceneHunt, AStampWithNoHuntToReportToSaysSoAndStillShowsItsFind) {
    // The lambda is held in a std::function because it calls itself to walk the children.
    auto scene = inSceneHunt();
    // The fourth stamp's binding is lost from the scene.
    std::function<void(nlohmann::json&)> unbind = [&](nlohmann::json& o) {
        if (o.value("name", "") == lostStamp(4))
            for (auto& c : o["components"])
                if (c["type"] == "SelloPerdido") c.erase("alEncontrar");
        // Asked first, since indexing a missing key of a JSON object that can be changed would add
        // it.
        if (o.contains("children"))
            for (auto& ch : o["children"]) unbind(ch);
    };
    for (auto& o : scene["objects"]) unbind(o);
    launch(scene);
    // Lets the stamps start, so the missing hunt is logged before the first tap.
    run(0.1);
    EXPECT_EQ(
        loggedTimes(lostStamp(4) + ": SelloPerdido has no TevrinMagdalena on \"ImageTarget_Magdalena\""), 1u);
    EXPECT_FALSE(logged(lostStamp(3) + ":")) << "bound stamps need no downloaded hunt";
    // The stamp still marks its own find, but with no binding the hunt's count stays 0.
    tap(lostStamp(4));
    EXPECT_TRUE(shown("CheckSelloPerdido04"));
    EXPECT_EQ(detector().numSellosPerdidos, 0);
}

// A tap on the tappable stamp starts its sound afresh: what the source was sounding stops first,
// so taps in a row never pile up.
TEST_F(InSceneHunt, ATapOnTheStampStopsItsSoundThenPlaysItAgainFromTheStart) {
    launchInScene();
    runtime::SceneObject* stamp = world().find("SelloMagdalena");
    ASSERT_NE(stamp, nullptr);
    auto* source = stamp->getComponent<runtime::AudioSource>();
    ASSERT_NE(source, nullptr);
    // Lists the voices sounding at the world's present time, into a new vector on each call.
    auto sounding = [&] {
        std::vector<runtime::AudioSource::Voice> voices;
        source->voices(world().time().realtimeSinceStartup(), voices);
        return voices;
    };
    ASSERT_TRUE(runtime::tap(*stamp));
    // Moves the first sound a second on, so a position near 0 after the next tap can only be a new
    // start.
    run(1);
    ASSERT_EQ(sounding().size(), 1u);
    ASSERT_TRUE(runtime::tap(*stamp));
    // Read with no frame run since the tap, so the new voice is still at its beginning.
    const auto after = sounding();
    ASSERT_EQ(after.size(), 1u) << "the first tap's sound was not stopped";
    EXPECT_NEAR(after[0].position, 0, 1e-9);
    EXPECT_EQ(count("audio", "SelloMagdalena", "stop"), 1u) << "the second tap stops the first sound";
}

}  // namespace
}  // namespace tarvena::testing
