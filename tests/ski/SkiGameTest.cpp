/*
 * Plays ski runs in the launched app, frame by frame, and checks how a run is started, timed,
 * scored, ended and begun again, reading the manager's state, the texts on screen and the recorded
 * events. The cases for the run time's text need no app; the others launch the scene first, and
 * those that need a run in progress go through startRun. Gates, rock and finish are reached by
 * putting the skier three units in front of them and running frames until the score or the playing
 * flag changes. A second launch within a test keeps the stored settings, which is how the
 * remembered speed is checked.
 */
#include <cmath>
#include <limits>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/settings/WorldSettings.h"
#include "tests/ski/SkiFixture.h"

namespace tarvena::testing {
namespace {

struct RunTime {
    double seconds;
    // Only the mark before the hundredths follows the region: minutes and seconds stay joined by a
    // dot, so 65.254 with ',' reads "01.05,25".
    char mark;
    const char* shown;
};

class TimerText : public ::testing::TestWithParam<RunTime> {};

TEST_P(TimerText, ShowsMinutesAndSecondsWithTheRegionsDecimalMark) {
    EXPECT_EQ(formatRunTime(GetParam().seconds, GetParam().mark), GetParam().shown);
}

// Minutes are not folded into hours, so 6000 seconds reads as 100 minutes, and a negative or
// not-a-number time reads as zero. 59.994 rounds down to 59.99 and 59.996 up to 60.00, which has
// to carry into the minute.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerText,
    ::testing::Values(RunTime{0.5, '.', "00.00.50"}, RunTime{600, '.', "10.00.00"},
                      RunTime{6000, '.', "100.00.00"}, RunTime{65.254, '.', "01.05.25"},
                      RunTime{0.5, ',', "00.00,50"}, RunTime{65.254, ',', "01.05,25"},
                      // Rounded before the minute is taken: never "00.60.00".
                      RunTime{59.996, '.', "01.00.00"}, RunTime{119.995, '.', "02.00.00"},
                      RunTime{59.994, '.', "00.59.99"}, RunTime{0, '.', "00.00.00"},
                      RunTime{-1, '.', "00.00.00"},
                      RunTime{std::numeric_limits<double>::quiet_NaN(), '.', "00.00.00"}));

using SkiGame = SkiFixture;

TEST_F(SkiGame, TheCountdownCountsFromThePressThenTheRunIsOn) {
    launchSki();
    EXPECT_EQ(world().device().orientation(), "landscape-left");
    EXPECT_EQ(&manager(), liveEsquiManager(world()));
    EXPECT_EQ(manager().playerScript.get(), &skier());
    EXPECT_EQ(manager().respawnScript.get(), &marker());
    EXPECT_FALSE(manager().playing);
    EXPECT_EQ(text("StartText"), "Pulsa Start");

    // The times below count from this moment, and so does the search through the events, so a text
    // shown before the press cannot satisfy a check.
    const double pressed = now();
    click("BotonStart");
    EXPECT_FALSE(active("BotonStart")) << "no second countdown can be started";
    EXPECT_TRUE(saw("text", "StartText", "\"3\"", pressed));
    // Each text is looked for twice: one frame before its second, when it must be absent, and
    // again after that frame, when it must be there. At 60 frames a second "2" is checked at 59/60
    // s and at 1 s.
    for (auto [after, shown] :
         {std::pair{1.0, "\"2\""}, std::pair{2.0, "\"1\""}, std::pair{3.0, "\"GO!\""}}) {
        runUntil(pressed + after - frameLength);
        EXPECT_FALSE(saw("text", "StartText", shown, pressed)) << shown << " not before its second";
        run(frameLength);
        EXPECT_TRUE(saw("text", "StartText", shown, pressed)) << shown;
    }
    // "GO!" has a second of its own: the run begins four seconds after the press, not at three.
    runUntil(pressed + 4 - frameLength);
    EXPECT_FALSE(manager().playing);
    run(frameLength);
    EXPECT_TRUE(manager().playing);
    EXPECT_FALSE(active("StartText"));
    EXPECT_TRUE(active("TimerText"));
    EXPECT_TRUE(active("ScoreText"));
    EXPECT_TRUE(component<runtime::Animator>("EsquiadorAvance")->enabled());
    EXPECT_TRUE(component<runtime::AudioSource>("EsquiadorAvance")->isPlaying());
}

TEST_F(SkiGame, TheTimerCountsOnlyRunningFramesInTheRegionsDecimalMark) {
    launchSki();
    world().device().decimalMark = ',';
    startRun();
    run(0.5);  // the countdown ends after the frame's updates: the clock counts from the next frame
    EXPECT_EQ(text("TimerText"), "00.00,50");
    // Setting the flag by hand tests the clock's dependence on it without a real fall: 0.5 s
    // counted, one second left out, then 0.25 s more gives 0.75.
    manager().playing = false;
    run(1);
    EXPECT_NEAR(manager().time.seconds(), 0.5, 1e-9) << "a fall stops the clock";
    manager().playing = true;
    run(0.25);
    EXPECT_EQ(text("TimerText"), "00.00,75");
}

TEST_F(SkiGame, ThreeGatesScoreThreeAndTheEndScreenCopiesWhatWasShownAtTheFinish) {
    launchSki();
    startRun();
    // The skier goes down the course once, put in front of each gate in turn, then at the finish.
    for (const char* gate : {"PuertaScore01", "PuertaScore02", "PuertaScore03"}) {
        const glm::vec3 g = placeOf(gate).position();
        placeSkier({g.x, g.y - 0.5f, g.z - 3});
        const int before = manager().scoreCount;
        EXPECT_TRUE(runUntilThat([&] { return manager().scoreCount > before; }, 2)) << gate;
        // At speed 10 half a second carries the skier about five units on, out of the gate, so a
        // second point for the same passage would show.
        run(0.5);
        EXPECT_EQ(manager().scoreCount, before + 1) << "one point a gate";
    }
    EXPECT_EQ(text("ScoreText"), "Puntos : 3");

    const glm::vec3 finish = placeOf("Meta").position();
    placeSkier({finish.x, finish.y - 1.5f, finish.z - 3});
    ASSERT_TRUE(runUntilThat([&] { return !manager().playing; }, 2));
    // The expected text is built from the manager's stopped clock, so the end screen is checked
    // against the time itself as well as against TimerText, whose last text can still be read
    // while it is hidden.
    const std::string shownTime = formatRunTime(manager().time.seconds(), '.');
    EXPECT_TRUE(active("FinalCanvas"));
    EXPECT_EQ(text("PuntosFinal"), "Puntos : 3");
    EXPECT_EQ(text("TiempoFinal"), shownTime);
    EXPECT_EQ(text("TiempoFinal"), text("TimerText"));
    EXPECT_FALSE(active("TimerText"));
    EXPECT_FALSE(active("ScoreText"));
    EXPECT_FALSE(component<runtime::Animator>("EsquiadorAvance")->enabled());
    EXPECT_FALSE(component<runtime::AudioSource>("EsquiadorAvance")->isPlaying());

    const glm::vec3 stopped = placeOf("EsquiadorAvance").position();
    run(1);
    EXPECT_EQ(placeOf("EsquiadorAvance").position(), stopped) << "the run is over";
    EXPECT_EQ(text("TiempoFinal"), shownTime);
}

TEST_F(SkiGame, SetSpeedMovesBothAtOnceAndTheNextRunStartsAtIt) {
    launchSki();
    EXPECT_FLOAT_EQ(skier().speed, 10) << "nothing stored: 10";
    EXPECT_FLOAT_EQ(marker().speed, 8) << "and the marker two behind";
    component<runtime::Slider>("SliderSpeed")->setValue(14);
    EXPECT_FLOAT_EQ(skier().speed, 14);
    // A choice on the slider puts both at the same speed; the gap of two is applied at launch, so
    // the marker reads 12 after the next one.
    EXPECT_FLOAT_EQ(marker().speed, 14);
    EXPECT_TRUE(saw("setting", "Speed", "=14"));

    launchSki();  // the app again, over the same data
    EXPECT_FLOAT_EQ(runtime::settings(world()).getFloat("Speed", 0), 14);
    EXPECT_FLOAT_EQ(skier().speed, 14);
    EXPECT_FLOAT_EQ(marker().speed, 12);
    EXPECT_FLOAT_EQ(component<runtime::Slider>("SliderSpeed")->value(), 14) << "the slider shows it";
    EXPECT_FLOAT_EQ(marker().speed, 12) << "shown, not chosen: the marker stays two behind";

    // Back to the scene's own 10 from the stored 14: a choice like any other.
    component<runtime::Slider>("SliderSpeed")->setValue(10);
    EXPECT_FLOAT_EQ(skier().speed, 10);
    // The 10 has to be written even though it equals the default, or the old 14 would come back at
    // the next launch.
    EXPECT_FLOAT_EQ(runtime::settings(world()).getFloat("Speed", 0), 10);
}

TEST_F(SkiGame, PlayAgainIsThereOnlyWhileTheSkierIsDownAndDoesNothingElsewhen) {
    launchSki();
    EXPECT_FALSE(active("BotonPlayAgain")) << "before the start";
    // Calling the method directly goes round the hidden button, so the method itself has to refuse
    // when there is no fall to recover from.
    skier().PlayAgain();  // bound in the scene, pressed however it may be
    run(1);
    EXPECT_FALSE(manager().playing) << "no run without the countdown";
    EXPECT_TRUE(active("BotonStart"));

    startRun();
    EXPECT_FALSE(active("BotonPlayAgain")) << "running";
    const glm::vec3 rock = placeOf("Obstaculo01").position();
    placeSkier({rock.x, rock.y - 0.4f, rock.z - 3});
    ASSERT_TRUE(runUntilThat([&] { return !manager().playing; }, 2));
    EXPECT_TRUE(active("BotonPlayAgain")) << "down after the fall";
    click("BotonPlayAgain");
    EXPECT_TRUE(manager().playing);
    EXPECT_FALSE(active("BotonPlayAgain")) << "up again";
    skier().PlayAgain();
    EXPECT_FLOAT_EQ(skier().speed, 5);
    run(1);
    // The speed climbs by one a second from 5 and is near 6 here, so the bound of 5.5 leaves room
    // for rounding but not for a climb that began again late in that second.
    EXPECT_GT(skier().speed, 5.5f) << "a second press while running starts nothing over";

    const glm::vec3 finish = placeOf("Meta").position();
    placeSkier({finish.x, finish.y - 1.5f, finish.z - 3});
    ASSERT_TRUE(runUntilThat([&] { return !manager().playing; }, 2));
    const glm::vec3 stopped = placeOf("EsquiadorAvance").position();
    const std::string shown = text("TiempoFinal");
    EXPECT_FALSE(active("BotonPlayAgain")) << "after the finish";
    skier().PlayAgain();
    run(1);
    EXPECT_FALSE(manager().playing) << "the end screen stays the end";
    EXPECT_EQ(placeOf("EsquiadorAvance").position(), stopped);
    EXPECT_EQ(text("TiempoFinal"), shown);
}

TEST_F(SkiGame, RestartGivesAFreshGameAndQuitGoesBackToThePortraitARScene) {
    launchSki();
    startRun();
    // A point and a second on the clock make this game differ from a fresh one, so the zeros after
    // the restart prove something.
    manager().AddScore();
    run(1);
    manager().Restart();  // in every state, though only the end screen shows its button
    // One frame passes before the new scene is looked at. manager() finds the controller anew at
    // each call; a reference kept from before the restart must not be used here.
    run(frameLength);
    EXPECT_EQ(world().sceneName(), "SkiScene");
    EXPECT_EQ(manager().time.seconds(), 0);
    EXPECT_EQ(manager().scoreCount, 0);
    EXPECT_FALSE(manager().playing);
    EXPECT_EQ(manager().runningTasks(), 0u) << "no countdown";
    EXPECT_TRUE(active("BotonStart"));
    EXPECT_EQ(text("ScoreText"), "Puntos : 0");

    click("BotonQuit");
    run(frameLength);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    EXPECT_EQ(world().device().orientation(), "portrait");
    EXPECT_EQ(liveEsquiManager(world()), nullptr) << "no live controller outside the ski scene";
}

TEST_F(SkiGame, ASpeedThatIsNoNumberIsNotTaken) {
    launchSki();
    manager().SetSpeed(std::numeric_limits<float>::quiet_NaN());
    manager().SetSpeed(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(skier().speed, 10);
    EXPECT_FLOAT_EQ(marker().speed, 8);
    // A refused speed must not reach the settings either, since the next launch would start from
    // it.
    for (auto& e : events) EXPECT_NE(e.kind, "setting") << e.subject;
}

}  // namespace
}  // namespace tarvena::testing
