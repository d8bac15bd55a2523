/*
 * Checks how the skier, the respawn marker, the camera and plain steering move, mostly against the
 * value worked out for a known stretch of simulated time. The lean is tested alone, as a function
 * of the ground's normal; the other tests launch the ski scene and steer by setting the
 * gyroscope's rate in radians per second. Angles are read back in degrees, hence the factor
 * 57.29578. Skier and marker move only during a run, so their tests call startRun first, while
 * plain steering is tested without one.
 */
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/AudioSource.h"
#include "platform/core/SplinePath.h"
#include "platform/physics/CharacterController.h"
#include "ski/FollowCamera.h"
#include "ski/PlayerController.h"
#include "tests/ski/SkiFixture.h"

namespace tarvena::testing {
namespace {

struct Ground {
    // The upward part of a unit normal is the cosine of the slope: about 0.985 at 10 degrees,
    // which stays level, and about 0.906 at 25, which leans.
    float normalY;
    float pitch;
};

class Lean : public ::testing::TestWithParam<Ground> {};

TEST_P(Lean, IsLevelOnGentleGroundAndTwentyTwoDegreesDownOnSteepGround) {
    const float y = GetParam().normalY;
    // The z part is whatever makes the length one, so normalY alone sets the slope: 0.5 gives a z
    // of about 0.866.
    const glm::vec3 normal(0, y, std::sqrt(1 - y * y));
    EXPECT_EQ(SkiMovement::pitchFor(normal), GetParam().pitch) << y;
}

// The limit itself counts as gentle: 0.95 is level, and 0.9499 and 0.9501 pin the change down from
// both sides.
INSTANTIATE_TEST_SUITE_P(Cases, Lean,
                         ::testing::Values(Ground{1.f, 0.f}, Ground{0.95f, 0.f}, Ground{0.9499f, -22.f},
                                           Ground{0.5f, -22.f}, Ground{0.9501f, 0.f}));

using Skier = SkiFixture;

// 180 and -180 are the same heading, so checks for straight down the course compare the absolute
// value.
float yawOf(runtime::Transform& t) {
    return t.eulerAngles().y;
}

TEST_F(Skier, RunsDownTheCourseLeaningOnlyOnSteepGroundAndHeldStillItKeepsItsHeading) {
    launchSki();
    startRun();
    runtime::Transform& t = placeOf("EsquiadorAvance");
    // The start platform is level, the first slope 25 degrees, the second 10.
    EXPECT_EQ(t.eulerAngles().x, 0.f);
    run(3);
    EXPECT_NEAR(t.eulerAngles().x, -22.f, 1e-3f) << "on the 25 degree slope";
    // cos 25 degrees is about 0.906, below the 0.95 limit, which is why the pitch above is -22.
    EXPECT_NEAR(skier().xRotation.y, std::cos(glm::radians(25.f)), 1e-4f);
    run(4);
    EXPECT_NEAR(t.eulerAngles().x, 0.f, 1e-3f) << "on the 10 degree slope";
    EXPECT_NEAR(std::fabs(yawOf(t)), 180.f, 1e-3f) << "the phone held still";
    EXPECT_NEAR(t.position().x, 0.f, 1e-3f);
    EXPECT_GT(t.position().z, 50.f);
    EXPECT_TRUE(component<runtime::CharacterController>("EsquiadorAvance")->isGrounded());
}

TEST_F(Skier, TurningThePhoneSteersBySixtyDegreesPerRadianAndAHalf) {
    launchSki();
    startRun();
    runtime::Transform& t = placeOf("EsquiadorAvance");
    world().device().gyroscope().setRotationRate({0, 0, 0.2f});
    run(1);
    // Positive turns to the left: the yaw falls from 180 by 1.5 * 0.2 * 57.29578 per second.
    EXPECT_NEAR(yawOf(t), 180.f - 1.5f * 0.2f * 57.29578f, 0.01f);
    // The heading has swung about 17 degrees by now, and at speed 10 the drift to the side comes
    // to roughly 1.5 units, well past this bound.
    EXPECT_LT(t.position().x, -0.5f);
    world().device().gyroscope().setRotationRate({0, 0, std::nanf("")});
    const float heading = yawOf(t);
    world().device().gyroscope().setRotationRate({0, 0, 0});
    run(1);
    EXPECT_NEAR(yawOf(t), heading, 1e-3f) << "a rate that is no number was never taken; still is still";
}

TEST_F(Skier, AnObstacleFellsItTheMarkerWaitsAndPlayAgainGoesOnFromTheMarkerAtFive) {
    launchSki();
    startRun();
    // Two seconds of running take the marker away from its starting place, so going on from the
    // marker differs from going back to the start.
    run(2);
    const glm::vec3 rock = placeOf("Obstaculo01").position();
    placeSkier({rock.x, rock.y - 0.4f, rock.z - 3});
    const double before = now();
    ASSERT_TRUE(runUntilThat([&] { return !manager().playing; }, 2));
    EXPECT_EQ(count("anim", "EsquiadorAvance", "Caida2!"), 1u);
    EXPECT_TRUE(saw("audio", "EsquiadorAvance", "stop", before));
    EXPECT_TRUE(saw("audio", "EsquiadorAvance", "oneshot audio/caida", before));

    // Fallen: nothing moves, the marker keeps its distance and the clock stops.
    const glm::vec3 fell = placeOf("EsquiadorAvance").position();
    const glm::vec3 waiting = placeOf("Respawn").position();
    // The distance is negative, as the marker counts down from zero at the path's end; further
    // along the course therefore means a smaller number below.
    const float distance = marker().distanceTravelled;
    const double time = manager().time.seconds();
    run(2);
    EXPECT_EQ(placeOf("EsquiadorAvance").position(), fell);
    EXPECT_EQ(placeOf("Respawn").position(), waiting);
    EXPECT_EQ(marker().distanceTravelled, distance);
    EXPECT_EQ(manager().time.seconds(), time);
    EXPECT_EQ(count("anim", "EsquiadorAvance", "Caida2!"), 1u) << "one fall, one report";

    click("BotonPlayAgain");
    EXPECT_TRUE(manager().playing);
    EXPECT_EQ(placeOf("EsquiadorAvance").position(), waiting);
    EXPECT_NEAR(std::fabs(yawOf(placeOf("EsquiadorAvance"))), 180.f, 1e-3f);
    EXPECT_FLOAT_EQ(skier().speed, 5);
    EXPECT_FLOAT_EQ(marker().speed, 5);
    EXPECT_TRUE(component<runtime::AudioSource>("EsquiadorAvance")->isPlaying());

    // Both climb by the frame time, together, up to the stored speed (10 when none is stored),
    // which they pass by at most a frame's time.
    run(1);
    EXPECT_NEAR(skier().speed, 6, 1e-4);
    EXPECT_NEAR(marker().speed, 6, 1e-4);
    EXPECT_LT(marker().distanceTravelled, distance) << "the marker goes on from where it waited";
    // Five more seconds at one a second would reach 11, so ending just past 10 shows that the
    // climb stops. The marker ends level with the skier here, not two behind as after a launch.
    run(5);
    EXPECT_GE(skier().speed, 10.f);
    EXPECT_LT(skier().speed, 10.f + frameLength + 1e-4f);
    EXPECT_FLOAT_EQ(marker().speed, skier().speed);
}

TEST_F(Skier, TheMarkerRunsThePathBackwardsFromItsEnd) {
    launchSki();
    auto* path = component<runtime::SplinePath>("RecorridoPista");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(marker().coursePath.get(), path);
    startRun();
    // The run is switched on after that frame's updates, so the marker has not moved yet.
    EXPECT_EQ(marker().distanceTravelled, 0.f);
    run(frameLength);
    // The first running frame puts it a little way before the path's end, at the top.
    const glm::vec3 end = path->pointAtFraction(1, runtime::EndOfPath::Stop);
    // One frame at speed 8 is 8/60, about 0.13 units, which the bound of 0.2 just allows.
    EXPECT_LT(glm::length(placeOf("Respawn").position() - end), 0.2f);
    EXPECT_NEAR(marker().distanceTravelled, -8 * frameLength, 1e-4);
    run(1);
    EXPECT_NEAR(marker().distanceTravelled, -8 * (1 + frameLength), 1e-3);
    EXPECT_LT(glm::length(placeOf("Respawn").position() -
                          path->pointAtDistance(path->length() + marker().distanceTravelled,
                                                runtime::EndOfPath::Stop)),
              1e-3f);
}

TEST_F(Skier, TheCameraKeepsItsOffsetAndItsTurnWhileTheSkierTurns) {
    launchSki();
    startRun();
    // At 1.5 times the rate, 1.5 seconds turn the skier by about 39 degrees, enough for an offset
    // that turned with the skier to miss the place checked below.
    world().device().gyroscope().setRotationRate({0, 0, -0.3f});
    run(1.5);
    auto* camera = component<FollowCamera>("CamaraEsqui");
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(glm::length(placeOf("CamaraEsqui").position() -
                          (placeOf("EsquiadorAvance").position() + camera->offset)),
              1e-4f);
    EXPECT_EQ(placeOf("CamaraEsqui").eulerAngles(), glm::vec3(0.f));
}

TEST_F(Skier, PlainSteeringTurnsByTheRateAloneWhateverTheGame) {
    launchSki();
    runtime::SceneObject* plain = world().createObject("Volante");
    // Half a radian is about 28.6 degrees, so the yaw goes from 90 to about 61.4, without the
    // skier's factor of 1.5 and far from the jump at 180.
    plain->transform().setRotation(runtime::Transform::worldTurn({0, 90, 0}));
    plain->addComponent<PlayerController>();
    world().device().gyroscope().setRotationRate({0, 0, 0.5f});
    run(1);
    EXPECT_TRUE(world().device().gyroscope().enabled());
    EXPECT_FALSE(manager().playing);
    EXPECT_NEAR(yawOf(plain->transform()), 90.f - 0.5f * 57.29578f, 0.01f);
    EXPECT_EQ(plain->transform().eulerAngles().x, 0.f);
}

}  // namespace
}  // namespace tarvena::testing
