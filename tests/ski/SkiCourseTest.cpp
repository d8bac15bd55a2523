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

}  // namespace
}  // namespace tarvena::testing
