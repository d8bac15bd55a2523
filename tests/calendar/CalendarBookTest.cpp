/*
 * Plays the calendar book frame by frame and checks what the trace, the page position, the leaves
 * and the buttons show. The parameterised suite turns all the leaves forth and back in both
 * builds; the other tests run the calendar whose content is in the scene. Target reports pause and
 * resume one shared time scale, and the calendar's own clock advances with it, so a test first
 * launches, then reports the target, then runs frames past the mark it is about. The marks are 5
 * s, where the book appears, 18 to 26 s, where the stamps follow one by one, and 33.2 s, where the
 * book comes to rest.
 */
#include "ar/AnimacionLuna.h"
#include "tests/calendar/CalendarWorld.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

// Both builds, brought to the browsing state: the book at rest and both page buttons shown.
class Browsing : public CalendarWorld, public ::testing::WithParamInterface<bool> {
protected:
    bool offline() const { return GetParam(); }
    // The position lives in a different component in each build, so the shared tests read it here
    // and not from detector() or tevrin() directly.
    int posicion() { return offline() ? detector().posicion : tevrin().posicion; }
    // Returns void because the ASSERT macros return from the function they stand in.
    void browse() {
        launchMain(offline());
        reportCalendar(TargetStatus::Tracked);
        // 34 s carries the clock past 33.2 s, the end of the opening, where the page buttons
        // appear.
        run(34);
        ASSERT_TRUE(shown("Button Calendario der"));
        ASSERT_TRUE(shown("Button Calendario izq"));
        ASSERT_EQ(posicion(), 1);
    }
};

TEST_P(Browsing, TwelvePressesEachWayTurnEveryLeafAndLayItBackAndTheEndsHoldStill) {
    browse();
    // The click reports true because the button exists and is pressed, even though the position
    // cannot go below 1.
    ASSERT_TRUE(click("Button Calendario izq"));
    EXPECT_EQ(posicion(), 1) << "back at the cover does nothing";
    // Press i turns leaf i and moves to position i + 2: the first turns Portada and gives 2, the
    // twelfth turns Noviembre and gives 13.
    for (int i = 0; i < 12; ++i) {
        click("Button Calendario der");
        EXPECT_EQ(posicion(), i + 2);
        EXPECT_TRUE(leafTurned(kHojas[i])) << kHojas[i];
        // The last leaf has no successor; without this bound i = 11 would read kHojas[12], past
        // the twelve names.
        if (i < 11) {
            EXPECT_FALSE(leafTurned(kHojas[i + 1])) << kHojas[i + 1];
        }
    }
    // The number of animator events is compared and not just the leaf's state, since setting the
    // same value again would leave the state unchanged.
    const auto turnedBefore = count("anim", "Noviembre");
    click("Button Calendario der");
    EXPECT_EQ(posicion(), 13) << "forward at the last page does nothing";
    EXPECT_EQ(count("anim", "Noviembre"), turnedBefore);
    EXPECT_TRUE(shown("Button Calendario der")) << "both buttons stay at both ends";

    // The way back mirrors the way out: i = 11 lays Noviembre back and gives position 12, and i =
    // 0 lays Portada back and gives 1.
    for (int i = 11; i >= 0; --i) {
        click("Button Calendario izq");
        EXPECT_EQ(posicion(), i + 1);
        EXPECT_FALSE(leafTurned(kHojas[i])) << kHojas[i];
    }
    click("Button Calendario izq");
    EXPECT_EQ(posicion(), 1);
    EXPECT_TRUE(shown("Button Calendario izq"));
    // Two events a leaf also proves that the extra presses at position 1 and at position 13 sent
    // nothing to the animators.
    for (const char* hoja : kHojas)
        EXPECT_EQ(count("anim", hoja), 2u) << hoja << ": turned once, laid back once";
}

INSTANTIATE_TEST_SUITE_P(Builds, Browsing, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "InApp" : "Downloaded"; });

// The calendar whose content is in the scene (the offline build): its run begins at start.
class InAppCalendar : public CalendarWorld {
protected:
    void SetUp() override {
        CalendarWorld::SetUp();
        launchMain(true);
    }
    // Gives the events from a moment on as "kind subject detail" lines in the order they were
    // recorded, leaving out log lines. The 1e-9 keeps an event whose time falls a rounding error
    // short of the limit.
    std::vector<std::string> traced(double since) {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.time + 1e-9 >= since && e.kind != "log")
                out.push_back(e.kind + " " + e.subject + " " + e.detail);
        return out;
    }
};

TEST_F(InAppCalendar, BeginsItsIntroAtStartWithTheBookStampsAndButtonsHidden) {
    // Nothing has been reported yet: in this build the launch alone sets both flags and plays the
    // video.
    EXPECT_TRUE(detector().primeraVez);
    EXPECT_TRUE(detector().detectado);
    EXPECT_TRUE(shown("PantallaCalendario"));
    EXPECT_EQ(count("video", "PantallaCalendario", "play"), 1u);
    for (const char* hidden : {"Libro", "SelloCalendario01", "SelloCalendario09", "Button Calendario der",
                               "Button Calendario izq"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(logged("lacks")) << "the shipped scene has everything the calendar needs";
}

TEST_F(InAppCalendar, OneLongFrameRunsEveryStepItCarriesTheClockOverInTableOrder) {
    // Taken before the long frame. Asking for lines from t + 1 on drops those of the launch, while
    // the frame itself moves the clock by 25.5 s.
    const double t = w->time().realtimeSinceStartup();
    w->frame(25.5);  // from 0 past 5, 18 ... 25; not 26 nor 33.2
    const std::vector<std::string> expected = {
        "active PantallaCalendario false", "active Libro true",
        "animation Libro play AbrirLibro", "active SelloCalendario01 true",
        "active SelloCalendario02 true",   "active SelloCalendario03 true",
        "active SelloCalendario04 true",   "active SelloCalendario05 true",
        "active SelloCalendario06 true",   "active SelloCalendario07 true",
        "active SelloCalendario08 true"};
    // Other objects of the scene may trace in the same frame, so only lines naming the calendar or
    // its book are compared. The whole list must match, which checks the order as well as the
    // presence of each step.
    std::vector<std::string> calendar;
    for (auto& line : traced(t + 1))
        if (line.find("Calendario") != std::string::npos || line.find("Libro") != std::string::npos)
            calendar.push_back(line);
    EXPECT_EQ(calendar, expected);
    EXPECT_FALSE(shown("SelloCalendario09"));
    w->frame(8.0);  // 33.5: the ninth stamp, then the book at rest
    EXPECT_TRUE(shown("SelloCalendario09"));
    EXPECT_EQ(count("animation", "Libro", "stop"), 1u);
    EXPECT_TRUE(shown("Button Calendario der"));
}

// A loss depends on the pair of the previous and the new status, so the order of the reports is
// what this test is about.
TEST_F(InAppCalendar, OnlyTrackedToNoPoseIsALoss) {
    reportCalendar(TargetStatus::Tracked);
    run(34);
    for (auto s : {TargetStatus::ExtendedTracked, TargetStatus::NoPose, TargetStatus::Limited}) {
        reportCalendar(s);  // ExtendedTracked to NoPose, then NoPose to Limited: no loss
        EXPECT_EQ(timeScale(), 1.0);
        EXPECT_TRUE(detector().detectado);
        EXPECT_TRUE(shown("Button Calendario der"));
    }
    // With the time scale still 1, one more second of frames must move the clock.
    const double before = detector().contador.seconds();
    run(1);
    EXPECT_GT(detector().contador.seconds(), before) << "the clock goes on";

    // The target is tracked again first, because the last status was Limited and a NoPose after it
    // would not count as a loss.
    reportCalendar(TargetStatus::Tracked);
    reportCalendar(TargetStatus::NoPose);
    EXPECT_EQ(timeScale(), 0.0);
    EXPECT_FALSE(detector().detectado);
    EXPECT_FALSE(shown("Button Calendario der"));
    EXPECT_FALSE(shown("Button Calendario izq"));
}

// A sighting after a loss: before 5 s the intro plays again and no button shows; from 5 s on both
// buttons show at once, even while the book is still opening.
struct Resumed {
    const char* name;
    // Seconds run before the loss. The two cases, 3 and 10, lie on either side of the 5 s mark,
    // and both lie before 33.2 s.
    double lostAt;
    // Whether the next sighting is expected to play the intro; the page buttons are expected in
    // just the opposite case.
    bool intro;
};

class InAppCalendarResumed : public InAppCalendar, public ::testing::WithParamInterface<Resumed> {};

TEST_P(InAppCalendarResumed, ShowsTheIntroOrThePageButtons) {
    reportCalendar(TargetStatus::Tracked);
    run(GetParam().lostAt);
    reportCalendar(TargetStatus::NoPose);
    run(2);
    const double frozen = detector().contador.seconds();
    // The launch has already played the video once, so the check is on the increase: one more play
    // in the intro case, none in the other.
    const auto plays = count("video", "PantallaCalendario", "play");
    reportCalendar(TargetStatus::Tracked);
    EXPECT_EQ(timeScale(), 1.0);
    EXPECT_EQ(detector().contador.seconds(), frozen) << "the clock stood still while lost";
    EXPECT_EQ(count("video", "PantallaCalendario", "play"), plays + (GetParam().intro ? 1 : 0));
    EXPECT_EQ(shown("PantallaCalendario"), GetParam().intro);
    EXPECT_EQ(shown("Button Calendario der"), !GetParam().intro);
    EXPECT_EQ(shown("Button Calendario izq"), !GetParam().intro);
    EXPECT_FALSE(detector().ultimo) << "still before 33.2 s";
}

INSTANTIATE_TEST_SUITE_P(Sightings, InAppCalendarResumed,
                         ::testing::Values(Resumed{"InTheIntro", 3, true},
                                           Resumed{"WhileOpening", 10, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The moon and the cathedral clear the calendar's latches when found; with the calendar's clock
// still running, its next frame starts and stops the opening at once and returns to the cover.
TEST_F(InAppCalendar, ARestartByAnotherStampWhileTheClockRunsReturnsToTheCoverAndTheNextSightingBeginsAgain) {
    reportCalendar(TargetStatus::Tracked);
    run(34);
    // Three presses lead from position 1 to 4 and turn Portada, Enero and Febrero.
    for (int i = 0; i < 3; ++i) click("Button Calendario der");
    ASSERT_EQ(detector().posicion, 4);

    for (const char* stamp : {"Luna", "Catedral"}) {
        report(stamp, TargetStatus::Tracked);
        EXPECT_FALSE(detector().primeraVez) << stamp;
        EXPECT_FALSE(detector().desactivador) << stamp;
        const double t = w->time().realtimeSinceStartup();
        const auto plays = count("animation", "Libro", "play");
        // A single frame is enough: the clock already stands past 33.2 s, so with the latches
        // cleared both the start and the end of the opening are due together.
        w->frame(frameLength);
        EXPECT_EQ(count("animation", "Libro", "play"), plays + 1) << stamp;
        EXPECT_TRUE(saw("animation", "Libro", "stop", t)) << stamp << ": started and stopped in one frame";
        EXPECT_EQ(detector().posicion, 1);
        EXPECT_TRUE(shown("Button Calendario der"));
        EXPECT_TRUE(detector().detectado) << "no loss was reported: the clock runs on";
        report(stamp, TargetStatus::NoPose);
    }
    // Only the position went back to 1; the leaf turned by the second press is still turned.
    EXPECT_TRUE(leafTurned("Enero")) << "the leaves keep their places";

    // In the resumed cases above a loss and a sighting keep the clock. Here another stamp has
    // cleared the latches in between, and the same two reports set it to 0.
    reportCalendar(TargetStatus::NoPose);
    reportCalendar(TargetStatus::Tracked);
    EXPECT_EQ(detector().contador.seconds(), 0.f) << "a new run";
    EXPECT_TRUE(shown("PantallaCalendario"));
    EXPECT_FALSE(shown("Libro"));
    run(5.5);
    EXPECT_TRUE(shown("Libro")) << "the new run opens its book, although the running clock latched it again";
    EXPECT_TRUE(shown("SelloCalendario01")) << "stamps of an earlier run stay";
    EXPECT_FALSE(shown("Button Calendario der"));
    // 5.5 + 28 = 33.5 s, just past the end of the opening.
    run(28);
    EXPECT_TRUE(shown("Button Calendario der"));
    EXPECT_EQ(count("animation", "Libro", "stop"), 4u) << "the first run, the two restarts and this run";
}

// A loss of the calendar stops every scaled timeline of the app, the moon's too, until a stamp
// found sets the time scale back.
TEST_F(InAppCalendar, ALossFreezesTheMoonUntilTheCathedralIsFound) {
    report("Luna", TargetStatus::Tracked);
    run(3);
    const auto& luna = *component<AnimacionLuna>("ScriptManager");
    reportCalendar(TargetStatus::Tracked);
    reportCalendar(TargetStatus::NoPose);
    // Read once the loss has set the time scale to 0, so the five seconds of frames that follow
    // must leave it as it is.
    const double moon = luna.contador.seconds();
    run(5);
    EXPECT_EQ(luna.contador.seconds(), moon);
    EXPECT_FALSE(saw("anim", "SuperficieLunar", "Mostrada=true"));
    report("Catedral", TargetStatus::Tracked);
    EXPECT_EQ(timeScale(), 1.0);
    run(4);
    // Four seconds are run and 3.9 are asked for, which leaves room for the rounding to whole
    // frames.
    EXPECT_GT(luna.contador.seconds(), moon + 3.9f);
    EXPECT_TRUE(saw("anim", "SuperficieLunar", "Mostrada=true"));
}

TEST_F(InAppCalendar, ThePageButtonsReachTheCalendarThroughItsObjectOnEveryPress) {
    reportCalendar(TargetStatus::Tracked);
    run(34);
    // Kept as a reference because detector() looks the object up by name and could not reach it
    // while it is called Otro.
    auto& calendar = detector();
    click("Button Calendario der");
    EXPECT_EQ(calendar.posicion, 2);
    // The first press has already worked, so a button that remembered its calendar would still
    // turn a page after the renaming.
    object("ValoresTiempo(Clone)")->setName("Otro");
    click("Button Calendario der");
    EXPECT_EQ(calendar.posicion, 2) << "no calendar by that name: nothing happens";
    object("Otro")->setName("ValoresTiempo(Clone)");
    click("Button Calendario izq");
    EXPECT_EQ(calendar.posicion, 1);
}

}  // namespace
}  // namespace tarvena::testing
