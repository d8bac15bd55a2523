/*
 * Runs the build that fetches its calendar from the server and checks what a sighting, a loss and
 * a tap do before, during and after the download. The first sighting sends the request, the
 * content is put under the image target when the answer lands, and only then does the calendar's
 * run begin. Holding and releasing the answers in memory lets a test place a loss between those
 * steps. Many checks hang on the time scale: at 0 the calendar's clock and a pending close of the
 * stamp panel stand still, while the download goes on.
 */
#include "platform/core/Renderer.h"
#include "tests/calendar/CalendarWorld.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

// The default build: the calendar's content comes from the server, its stamps open the panel.
class DownloadedCalendar : public CalendarWorld {
protected:
    void SetUp() override {
        CalendarWorld::SetUp();
        launchMain(false);
    }
    // Found, downloaded, and run to the browsing state.
    void browse() {
        // This call steps frames until the download has landed, so the 34 s that follow belong to
        // the calendar's run and pass its 33.2 s mark.
        reportCalendar(TargetStatus::Tracked);
        run(34);
        ASSERT_TRUE(shown("Button Calendario der"));
    }
    // Gives an empty name both when there is no image component and when the image has no sprite.
    std::string panelSprite() {
        auto* image = component<runtime::Image>("Image_sello calendario");
        return image && image->sprite() ? image->sprite()->name : "";
    }
};

TEST_F(DownloadedCalendar, StartsWaitingAtNormalSpeedWithItsButtonsHidden) {
    EXPECT_EQ(timeScale(), 1.0) << "the start steps undo the immediate report's pause";
    // Unlike the calendar in the scene, this one has not begun its run at launch; it has no
    // content to show yet.
    EXPECT_FALSE(tevrin().primeraVez);
    EXPECT_FALSE(shown("Button Calendario der"));
    EXPECT_FALSE(shown("Button Calendario izq"));
    // The panel's object is active from the start and only its animator flag keeps it closed,
    // which is why panelOpen() looks at both.
    EXPECT_TRUE(panelOpen() == false && shown("Panel_sellos_Calendario"));
    EXPECT_EQ(requests(), 0u);
    EXPECT_FALSE(logged("lacks"));
}

TEST_F(DownloadedCalendar, FoundBeforeItsDownloadEndsBeginsOnlyWithTheContentEvenIfLostMeanwhile) {
    // With answers held, reportCalendar stops waiting as soon as the request is held, so the test
    // can act in the middle of the download.
    memory->holdAnswers(true);
    reportCalendar(TargetStatus::Tracked);
    run(1);
    EXPECT_EQ(requests(), 1u);
    EXPECT_FALSE(saw("video", "PantallaCalendario"));
    EXPECT_FALSE(tevrin().primeraVez);
    reportCalendar(TargetStatus::NoPose);
    EXPECT_EQ(timeScale(), 0.0);
    EXPECT_FALSE(shown("Panel_sellos_Calendario")) << "the lost report hides the panel at once";

    // The answer is taken in although the time scale is 0: downloading does not depend on scaled
    // time.
    memory->release();
    run(1);
    ASSERT_TRUE(tevrin().contentInstantiated);
    EXPECT_EQ(object("ValoresTiempo(Clone)")->parent()->name(), "SitioContenidoValoresTiempo");
    EXPECT_EQ(count("video", "PantallaCalendario", "play"), 1u) << "the first run begins all the same";
    EXPECT_TRUE(tevrin().detectado);
    EXPECT_FALSE(shown("Libro"));
    // Six seconds would pass the 5 s mark if the clock were running.
    run(6);
    EXPECT_EQ(tevrin().contador.seconds(), 0.f) << "its clock stands still while the time scale is 0";

    // The clock is still at 0, which is before 5 s, so this sighting counts as one in the intro
    // and plays the video a second time.
    reportCalendar(TargetStatus::Tracked);
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_EQ(count("video", "PantallaCalendario", "play"), 2u) << "still in the intro: it plays again";
    run(5.5);
    EXPECT_TRUE(shown("Libro"));
    EXPECT_EQ(requests(), 1u);
}

// Unlike the calendar in the scene, the downloaded one stays on the page it was turned to when its
// opening ends: pages turned early (a sighting after 5 s shows the buttons) are kept.
TEST_F(DownloadedCalendar, PagesTurnedBeforeTheBookHasOpenedStayTurnedWhenItDoes) {
    reportCalendar(TargetStatus::Tracked);
    // 10 s is past the intro but short of 33.2 s, so the loss and the sighting that follow bring
    // the buttons out while the book is still opening.
    run(10);
    reportCalendar(TargetStatus::NoPose);
    reportCalendar(TargetStatus::Tracked);
    ASSERT_TRUE(shown("Button Calendario der"));
    ASSERT_TRUE(click("Button Calendario der"));
    ASSERT_TRUE(click("Button Calendario der"));
    ASSERT_EQ(tevrin().posicion, 3);
    ASSERT_FALSE(tevrin().ultimo);
    // 10 + 25 = 35 s on the clock, since no frame is run between the loss and the sighting.
    run(25);
    ASSERT_TRUE(tevrin().ultimo) << "past 33.2 s";
    EXPECT_EQ(tevrin().posicion, 3);
    EXPECT_TRUE(shown("Button Calendario der"));
}

TEST_F(DownloadedCalendar, EveryReportThatFindsNothingPausesItButOnlyTheLostReportHidesThePanel) {
    browse();
    // Limited comes first because it leaves the panel alone; after NoPose the panel stays hidden
    // and the check at the head of the next round would fail.
    for (auto lost : {TargetStatus::Limited, TargetStatus::NoPose}) {
        reportCalendar(TargetStatus::Tracked);
        ASSERT_TRUE(shown("Panel_sellos_Calendario"));
        reportCalendar(lost);
        EXPECT_EQ(timeScale(), 0.0);
        EXPECT_FALSE(tevrin().detectado);
        EXPECT_FALSE(shown("Button Calendario der"));
        // The renderer is asked because shown() only tells whether the object is active.
        EXPECT_FALSE(component<runtime::Renderer>("Libro")->enabled()) << "hidden with the target";
        EXPECT_EQ(shown("Panel_sellos_Calendario"), lost != TargetStatus::NoPose);
    }
    // ExtendedTracked counts as found here, even straight after NoPose.
    reportCalendar(TargetStatus::ExtendedTracked);
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_TRUE(shown("Button Calendario der"));
    EXPECT_TRUE(component<runtime::Renderer>("Libro")->enabled());
}

TEST_F(DownloadedCalendar, OtherStampsDoNotRestartIt) {
    browse();
    click("Button Calendario der");
    report("Luna", TargetStatus::Tracked);
    report("Catedral", TargetStatus::Tracked);
    run(1);
    EXPECT_TRUE(tevrin().primeraVez);
    EXPECT_EQ(tevrin().posicion, 2);
    // Only the opening of the first run is counted; in the calendar in the scene each of these
    // stamps would have started the book again.
    EXPECT_EQ(count("animation", "Libro", "play"), 1u);
}

TEST_F(DownloadedCalendar, AStampOfTheOpenPageShowsItselfInThePanelAndOneOfAnotherPageDoesNothing) {
    browse();
    // The tap itself succeeds, as the stamp does receive it; the stamp then ignores it because the
    // position is 1 and not 2.
    EXPECT_TRUE(tap("SelloCalendario01"));  // lies at position 2
    EXPECT_FALSE(panelOpen()) << "the book still shows its cover";
    click("Button Calendario der");
    ASSERT_TRUE(tap("SelloCalendario01"));
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(panelSprite(), "sellos/calendario01");
    tap("SelloCalendario02");
    EXPECT_EQ(panelSprite(), "sellos/calendario01");
}

TEST_F(DownloadedCalendar, ClosingHidesThePanelAfterEightTenthsOfASecondAndATapMeanwhileIsUndone) {
    browse();
    click("Button Calendario der");
    tap("SelloCalendario01");
    ASSERT_TRUE(click("Button_cerrar_panelSello_calendario"));
    EXPECT_FALSE(animBool("Panel_sellos_Calendario", "Mostrado"));
    EXPECT_TRUE(shown("Panel_sellos_Calendario")) << "its animation is given time to play";
    run(0.5);
    // This tap reopens the panel but does not cancel the close: 0.5 + 0.35 = 0.85 s after the
    // press the 0.8 s are over and the panel is hidden.
    tap("SelloCalendario01");
    EXPECT_TRUE(panelOpen()) << "a tap within 0.8 s shows it again";
    run(0.35);
    EXPECT_FALSE(shown("Panel_sellos_Calendario")) << "the pending close hides it";
    // The close only deactivates the object, so the flag set by the tap remains true on a hidden
    // panel.
    EXPECT_TRUE(animBool("Panel_sellos_Calendario", "Mostrado"));

    tap("SelloCalendario01");
    EXPECT_TRUE(panelOpen()) << "found again although it was hidden";
}

TEST_F(DownloadedCalendar, ThePendingCloseWaitsWhileTheTimeScaleIsZero) {
    browse();
    click("Button Calendario der");
    tap("SelloCalendario01");
    click("Button_cerrar_panelSello_calendario");
    reportCalendar(TargetStatus::Limited);
    ASSERT_EQ(timeScale(), 0.0);
    // None of these three seconds count towards the 0.8 s. After the sighting 0.7 s is still too
    // short, and 0.7 + 0.15 = 0.85 s is enough.
    run(3);
    EXPECT_TRUE(shown("Panel_sellos_Calendario"));
    reportCalendar(TargetStatus::Tracked);
    run(0.7);
    EXPECT_TRUE(shown("Panel_sellos_Calendario"));
    run(0.15);
    EXPECT_FALSE(shown("Panel_sellos_Calendario"));
}

// The stamps start with the content, which may come while the panel is hidden by a loss: the
// panel is found when a stamp is tapped, not when the stamp starts.
TEST_F(DownloadedCalendar, StampsReachThePanelHiddenWhenTheyStarted) {
    memory->holdAnswers(true);
    reportCalendar(TargetStatus::Tracked);
    run(0.2);
    reportCalendar(TargetStatus::NoPose);
    memory->release();
    run(0.2);
    reportCalendar(TargetStatus::Tracked);
    run(34);
    // The new sighting does not bring the panel back by itself; the tap below has to activate it.
    ASSERT_FALSE(shown("Panel_sellos_Calendario"));
    click("Button Calendario der");
    ASSERT_TRUE(tap("SelloCalendario01"));
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(panelSprite(), "sellos/calendario01");
}

// The calendar's own tasks are no download: a close still pending, or frozen with the time
// scale at 0, keeps no sighting from fetching the content.
TEST_F(DownloadedCalendar, APendingCloseDoesNotHoldBackTheDownload) {
    // Pressed before any sighting, so the close is pending when the Limited report freezes it.
    ASSERT_TRUE(click("Button_cerrar_panelSello_calendario"));
    reportCalendar(TargetStatus::Limited);
    ASSERT_EQ(timeScale(), 0.0);
    reportCalendar(TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(tevrin().contentInstantiated);
}

TEST_F(DownloadedCalendar, ALaterRunTakesTheBundleFromTheCache) {
    reportCalendar(TargetStatus::Tracked);
    run(0.2);
    ASSERT_TRUE(tevrin().contentInstantiated);
    // A second launch in the same test finds the bundle stored by the first, so the server is
    // asked for nothing.
    launchMain(false);
    reportCalendar(TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(tevrin().contentInstantiated);
    EXPECT_EQ(alive("ValoresTiempo(Clone)"), 1u);
}

}  // namespace
}  // namespace tarvena::testing
