/*
 * Feeds tracker statuses for named targets into the main scene and checks what the handlers make
 * of them: film and narration, GameManager flags, calendar fields and the time scale. A handler
 * reacts to the change from one status to the next, so the order of reports is the substance of
 * each test. Plays and pauses are counted in the recorded events, while flags and playing times
 * are read from the live components. The Camera tests cover the torch and the focus in the same
 * way.
 */
#include "app/GameManager.h"
#include "ar/DetectorPalacio.h"
#include "calendar/DetectorValoresTiempo.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Ui.h"
#include "platform/core/VideoPlayer.h"
#include "tests/app/AppFixture.h"
#include "tests/ar/StampTurns.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using runtime::TargetStatus;
using tarvena::testing::AppFixture;

class Handlers : public AppFixture {
protected:
    // Set in the constructor, so it holds before a test makes its first launch.
    Handlers() { offline = true; }
};

TEST_F(Handlers, PalaceFoundAgainOnEveryFoundStatusAndPausedOnce) {
    launch();
    report("Palacio", TargetStatus::Tracked);
    run(1);
    // Stops time as a lost calendar target does, to show that the next palace sighting sets it
    // running again.
    world().time().setTimeScale(0);
    // Going from one found status to another counts as a new sighting, which makes the second play
    // of film and narration.
    report("Palacio", TargetStatus::ExtendedTracked);
    EXPECT_EQ(world().time().timeScale(), 1.0);
    EXPECT_EQ(count("video", "PantallaPalacio", "play"), 2u);
    EXPECT_EQ(count("audio", "AudioPalacioESP", "play"), 2u);
    EXPECT_TRUE(component<DetectorPalacio>("ImageTarget_Palacio")->desactivador);
    report("Palacio", TargetStatus::Limited);
    // Limited has already paused both and cleared desactivador, so this further loss must not add
    // a second pause.
    report("Palacio", TargetStatus::NoPose);
    EXPECT_EQ(count("video", "PantallaPalacio", "pause"), 1u);
    EXPECT_EQ(count("audio", "AudioPalacioESP", "pause"), 1u);
    EXPECT_FALSE(component<DetectorPalacio>("ImageTarget_Palacio")->desactivador);
}

TEST_F(Handlers, PalaceNarrationAndFilmStayInStepAcrossFoundToFoundReports) {
    launch();
    report("Palacio", TargetStatus::Tracked);
    run(10);
    report("Palacio", TargetStatus::ExtendedTracked);
    run(5);
    auto* film = world().findIncludingInactive("PantallaPalacio")->getComponent<runtime::VideoPlayer>();
    auto* narration = world().findIncludingInactive("AudioPalacioESP")->getComponent<runtime::AudioSource>();
    ASSERT_TRUE(film && narration);
    // 10 s and 5 s have been played, about 15 in all. A narration restarted by the second report
    // would stand near 5.
    EXPECT_GT(narration->time(), 14.0) << "a play on a playing narration goes on where it is";
    EXPECT_NEAR(narration->time(), film->time(), 1e-9);
    // A loss and a new sighting resume both where they paused.
    report("Palacio", TargetStatus::NoPose);
    // If only one of the two had paused, they would be 3 s apart after this wait, far beyond the
    // tolerance.
    run(3);
    report("Palacio", TargetStatus::Tracked);
    run(1);
    EXPECT_NEAR(narration->time(), film->time(), 1e-9);
}

TEST_F(Handlers, PalaceLostBeforeItWasEverFoundPausesNothing) {
    launch();
    report("Palacio", TargetStatus::Limited);
    // desactivador is set by a sighting, and none has happened, so neither loss may reach the film
    // or the narration.
    report("Palacio", TargetStatus::NoPose);
    run(0.5);
    EXPECT_FALSE(saw("video", "PantallaPalacio"));
    EXPECT_FALSE(saw("audio", "AudioPalacioESP"));
    EXPECT_FALSE(component<DetectorPalacio>("ImageTarget_Palacio")->desactivador);
}

TEST_F(Handlers, CathedralStaysActiveWhenLimitedAndStopsOnlyWhenLost) {
    launch();
    report("Catedral", TargetStatus::Tracked);
    EXPECT_TRUE(liveGameManager(world())->accion);
    report("Catedral", TargetStatus::Limited);
    EXPECT_TRUE(liveGameManager(world())->accion) << "Tracked to Limited is not the lost report";
    run(6);
    EXPECT_TRUE(saw("audio", "AudioCatedralESP", "play"));
    report("Catedral", TargetStatus::NoPose);
    EXPECT_TRUE(liveGameManager(world())->accion) << "Limited to NoPose is not the lost report either";
    // The target is found again so that the next report goes straight from Tracked to NoPose, the
    // one change in this test that ends the action.
    report("Catedral", TargetStatus::Tracked);
    report("Catedral", TargetStatus::NoPose);
    EXPECT_FALSE(liveGameManager(world())->accion);
    EXPECT_TRUE(saw("audio", "AudioCatedralESP", "pause"));
}

TEST_F(Handlers, MoonEndsAtOnceWhenLimitedAndResetsTheCalendarWhenFound) {
    launch();
    auto* calendar = component<DetectorValoresTiempo>("ValoresTiempo(Clone)");
    // Both fields are set to true by hand so that the reset made by the moon's sighting can be
    // seen.
    calendar->primeraVez = true;
    calendar->desactivador = true;
    world().time().setTimeScale(0);  // the calendar's target was lost
    report("Luna", TargetStatus::Tracked);
    EXPECT_TRUE(liveGameManager(world())->accionLuna);
    EXPECT_EQ(world().time().timeScale(), 1.0);
    EXPECT_FALSE(calendar->primeraVez);
    EXPECT_FALSE(calendar->desactivador);
    // For the moon Limited is already a loss, while the cathedral's action goes on through the
    // same change.
    report("Luna", TargetStatus::Limited);
    EXPECT_FALSE(liveGameManager(world())->accionLuna);
}

TEST_F(Handlers, AStampInViewWhenTheSceneLoadsIsReportedAtRegistration) {
    // The report has to fall between the start of the app and the loading of the scene, which
    // launch() does in one go. The steps are therefore written out here, with the sink that fills
    // events; without it saw() would find nothing.
    host = valueOf(AppHost::start(options()));
    world().trace().addSink([this](const runtime::TraceEvent& e) { events.push_back(e); });
    report("Palacio", TargetStatus::Tracked);  // before the scene exists: the tracker remembers it
    ASSERT_TRUE(succeeded(host->launch(std::string("01_PrincipalRA"))));
    world().frame(frameLength);
    EXPECT_TRUE(saw("video", "PantallaPalacio", "play"));
}

class Camera : public AppFixture {};

TEST_F(Camera, TwoTorchPressesReturnTorchAndPictureToOff) {
    launch();
    auto* button = component<runtime::Button>("BotonFlash");
    button->click();
    EXPECT_TRUE(world().tracker().camera().torch());
    EXPECT_TRUE(saw("sprite", "BotonFlash", "ui/flash_on"));
    button->click();
    EXPECT_FALSE(world().tracker().camera().torch());
    // Switching on and switching off each leave one torch event.
    EXPECT_EQ(count("torch", "ARCamera"), 2u);
    EXPECT_TRUE(saw("sprite", "BotonFlash", "ui/flash_off"));
}

TEST_F(Camera, WithoutATorchThePictureChangesAllTheSame) {
    auto o = options();
    o.hasTorch = false;
    launch(std::string("01_PrincipalRA"), o);
    // The button's picture follows the press and not the torch, so it changes although no torch
    // event is recorded.
    component<runtime::Button>("BotonFlash")->click();
    EXPECT_TRUE(saw("sprite", "BotonFlash", "ui/flash_on"));
    EXPECT_FALSE(saw("torch", "ARCamera"));
}

TEST_F(Camera, FocusIsSetWhenTheTrackerStartsAndAgainOnResume) {
    launch();
    EXPECT_EQ(count("focus", "ARCamera", "continuous-auto"), 1u);
    world().tracker().pause(true);
    // Pausing sets no focus of its own, so the count stays at 1 and the second setting can be put
    // down to the resume.
    EXPECT_EQ(count("focus", "ARCamera"), 1u);
    world().tracker().pause(false);
    EXPECT_EQ(count("focus", "ARCamera", "continuous-auto"), 2u);
}

TEST_F(Handlers, TheShippedTornadosCaughtStampsCircleIt) {
    launch();
    report("Catedral", TargetStatus::Tracked);
    // The turn is measured only after 2.5 s, which gives the cathedral's action time to get going.
    run(2.5);
    EXPECT_GT(tarvena::testing::largestTurnAboutTheTornado(world(), 1.0, frameLength), 30.0);
}
