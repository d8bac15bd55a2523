#include "tests/ski/SkiFixture.h"

namespace tarvena::testing {
namespace {

using SkiCourse = SkiFixture;

TEST_F(SkiCourse, AFrameLongerThanTheFinishIsDeepStillEndsTheRunThere) {
    for (double frame : {0.3, 0.5, 1.0}) {
        SCOPED_TRACE(frame);
        frameLength = 1.0 / 60;
        launchSki();
        startRun();
        const glm::vec3 finish = placeOf("Meta").position();
        placeSkier({finish.x, finish.y - 1.5f, finish.z - 3});
        frameLength = frame;  // a hitch, or a scenario's `step`: 3 to 10 units in one move
        run(2 * frame);       // the move, then the frame that hears what it passed
        EXPECT_FALSE(manager().playing);
        EXPECT_TRUE(active("FinalCanvas"));
    }
}

TEST_F(SkiCourse, AtTwentyAndFiveFramesASecondEveryGateScores) {
    launchSki();
    manager().SetSpeed(20);
    startRun();
    frameLength = 0.2;  // four units a frame, the gates are one deep
    int expected = 0;
    for (const char* gate : {"PuertaScore01", "PuertaScore02", "PuertaScore03"}) {
        const glm::vec3 g = placeOf(gate).position();
        placeSkier({g.x, g.y - 0.5f, g.z - 2});
        run(0.6);
        EXPECT_EQ(manager().scoreCount, ++expected) << gate;
    }
}

TEST_F(SkiCourse, AGateScoresEachTimeTheSkierGoesThroughIt) {
    launchSki();
    startRun();
    const glm::vec3 g = placeOf("PuertaScore01").position();
    for (int pass = 1; pass <= 3; ++pass) {
        placeSkier({g.x, g.y - 0.5f, g.z - 3});
        run(1);
        EXPECT_EQ(manager().scoreCount, pass);
    }
    EXPECT_EQ(text("ScoreText"), "Puntos : 3");
}

TEST_F(SkiCourse, NoRunFallsForeverPastEitherEndOrOffTheSide) {
    launchSki();
    startRun();
    // Past the finish, on the flat: the fence across the end holds the skier.
    placeSkier({10, -64.2f, 250});
    run(4);
    EXPECT_TRUE(manager().playing);
    EXPECT_LT(placeOf("EsquiadorAvance").position().z, 265.f);
    EXPECT_GT(placeOf("EsquiadorAvance").position().y, -66.f);

    // Off the course altogether: it lands on the fall plane, falls, and goes on from the marker.
    placeSkier({40, -20, 100});
    ASSERT_TRUE(runUntilThat([&] { return !manager().playing; }, 20));
    EXPECT_TRUE(active("BotonPlayAgain"));
    click("BotonPlayAgain");
    EXPECT_EQ(placeOf("EsquiadorAvance").position(), placeOf("Respawn").position());

    // Turned round at the start, uphill: the fence behind the start holds it too.
    launchSki();
    startRun();
    placeOf("EsquiadorAvance").setRotation(runtime::Transform::worldTurn({0, 0, 0}));
    run(3);
    EXPECT_TRUE(manager().playing);
    EXPECT_GT(placeOf("EsquiadorAvance").position().z, -10.5f);
    EXPECT_GT(placeOf("EsquiadorAvance").position().y, 0.f);
}

}  // namespace
}  // namespace tarvena::testing
