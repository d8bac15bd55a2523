/*
 * Drives a CharacterController through a real World and PhysicsWorld, and checks where it ends up,
 * which colliders it reports hitting and which triggers hear it. The fixture installs physics into
 * its world and has helpers that add the ground, boxes and a controller with a HitLog beside it. A
 * test builds its scene, runs one world.frame, and then moves the controller. A move changes the
 * position and the hit log at once, while trigger reports are read only after a further
 * world.frame. Expected values are worked out from the geometry, with small tolerances for the gap
 * the controller keeps to surfaces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/PhysicsWorld.h"

using namespace runtime;

namespace {

// Writes down every collider its controller met, one line per report, with the move it came in.
struct HitLog : Behaviour {
    // Set by the test before a move so that each hit can be traced to it; a test that never sets
    // it gets 0 in front of every hit.
    int move = 0;
    std::vector<std::string> hits;
    std::vector<std::string> triggers;
    std::vector<glm::vec3> normals;
    void OnControllerColliderHit(const ControllerHit& hit) override {
        // One entry goes into each list per report, so hits[i] and normals[i] belong together.
        hits.push_back(std::to_string(move) + " " + hit.collider->object().tag());
        normals.push_back(hit.normal);
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.object().tag()); }
    // Exits share the list with enters, marked by "left ", so that one comparison checks the order
    // of both.
    void OnTriggerExit(Collider& other) override { triggers.push_back("left " + other.object().tag()); }
};

// A plane going down along +z at `degrees`, from z = 0 at height 0, made of square cells so the
// capsule always stands over several triangles and their seams.
std::shared_ptr<Mesh> slopeMesh(float degrees, float length = 60.f, float cell = 2.f) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "slope";
    const float drop = std::tan(glm::radians(degrees));
    // With the defaults, along is 30, giving 31 rows of 11 points. The columns run from x = -10 to
    // 10 only for a cell of 2; another cell size would put the strip off centre.
    const int across = 10, along = static_cast<int>(length / cell);
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= across; ++i)
            mesh->vertices.push_back({-10.f + i * cell, -j * cell * drop, j * cell});
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            // Vertices lie row after row, 11 to a row: for j = 1, i = 0 the corners are a = 11, b
            // = 12, c = 22 and d = 23. Both triangles are wound the same way, with their normals
            // upwards; swapping two indices would turn one face down.
            const int a = j * (across + 1) + i, b = a + 1, c = a + across + 1, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

class Controller : public ::testing::Test {
protected:
    World world;
    // Must stay below world: members are initialised in the order they are declared, and install
    // needs a finished World.
    std::shared_ptr<PhysicsWorld> physics = PhysicsWorld::install(world);

    SceneObject* ground(float degrees) {
        SceneObject* o = world.createObject("Suelo");
        o->setTag("Suelo");
        auto* c = o->addComponent<Collider>();
        c->shapeName = "mesh";
        c->mesh = slopeMesh(degrees);
        return o;
    }
    // The position is the box's centre and the size its full sides, so a box 2 high standing on
    // ground at height 0 needs y = 1.
    SceneObject* box(const std::string& tag, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        SceneObject* o = world.createObject(tag);
        o->setTag(tag);
        o->transform().setLocalPosition(at);
        auto* c = o->addComponent<Collider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    // The position is the middle of the capsule. It is 2 high, so y = 1.05 leaves 0.05 under it on
    // level ground.
    CharacterController* skier(glm::vec3 at) {
        SceneObject* o = world.createObject("Esquiador");
        o->setTag("Player");
        o->transform().setLocalPosition(at);
        // Each call points log at the newest controller's listener; after two calls the first
        // one's reports are no longer reachable through it.
        log = o->addComponent<HitLog>();
        return o->addComponent<CharacterController>();
    }
    // Null until skier has been called.
    HitLog* log = nullptr;
};

// Signed distance from the lower sphere to a plane through the origin going down along +z.
float gap(const CharacterController& c, float degrees) {
    // The plane is y = -t * z, so its normal is (0, 1, t) normalised: for 30 degrees t is 0.577
    // and n is (0, 0.866, 0.5). The result is positive when clear, 0 when touching and negative
    // when sunk in. It fits slopeMesh because that slope also passes through the origin.
    const float t = std::tan(glm::radians(degrees));
    const glm::vec3 n = glm::normalize(glm::vec3(0, 1, t));
    const glm::vec3 lowerSphere =
        c.object().transform().position() - glm::vec3(0, c.height / 2 - c.radius, 0);
    return glm::dot(lowerSphere, n) - c.radius;
}

TEST_F(Controller, RunsDownARealSlopeOnTheGroundAtItsLevelPace) {
    ground(30);
    // The lower sphere starts 2.87 clear of the slope, and each move closes about 0.073 of that,
    // so it lands after some 39 moves and runs on the ground for the other 80. It ends at z = 29,
    // well within the mesh's 60.
    CharacterController* c = skier({0, 1.5f, 5});
    world.frame(0.016);
    // Falls onto the slope, then runs down it: each move is 0.2 forward and a sinking of 0.2,
    // steeper than the slope, so it presses into it.
    for (int i = 0; i < 120; ++i) {
        log->move = i;
        c->move({0, -0.2f, 0.2f});
    }
    EXPECT_TRUE(c->isGrounded());
    const glm::vec3 p = c->object().transform().position();
    EXPECT_NEAR(p.x, 0.f, 1e-3f);
    EXPECT_NEAR(p.z, 5.f + 120 * 0.2f, 0.05f) << "the level pace is kept all the way down";
    EXPECT_GT(gap(*c, 30), 0.f) << "never inside the ground";
    EXPECT_LT(gap(*c, 30), 2 * c->skinWidth) << "and resting on it";
    ASSERT_FALSE(log->normals.empty());
    EXPECT_NEAR(log->normals.back().y, std::cos(glm::radians(30.f)), 1e-3f);
    EXPECT_NEAR(log->normals.back().z, std::sin(glm::radians(30.f)), 1e-3f);
}

TEST_F(Controller, SinkingAloneDoesNotSlideDownASlopeItCanStandOn) {
    ground(30);
    CharacterController* c = skier({0, 0, 5});
    world.frame(0.016);
    // These moves only let it land and settle: it starts 1.57 clear and each one closes 0.173, so
    // about nine are enough. The thirty after them would each push it further down the slope if
    // sinking were turned into sliding.
    for (int i = 0; i < 30; ++i) c->move({0, -0.2f, 0});
    const glm::vec3 rest = c->object().transform().position();
    for (int i = 0; i < 30; ++i) c->move({0, -0.2f, 0});
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(glm::length(c->object().transform().position() - rest), 0.f, 1e-4f);
}

TEST_F(Controller, StopsAtAnObstacleAndHearsOfItOnceInEachMoveThatMeetsIt) {
    ground(0);
    box("Obstaculo", {0, 1, 10}, {4, 2, 1});  // its face towards the skier at z = 9.5
    CharacterController* c = skier({0, 1.05f, 5});
    world.frame(0.016);
    for (int i = 0; i < 40; ++i) {
        log->move = i;
        c->move({0, -0.1f, 0.25f});
    }
    const glm::vec3 p = c->object().transform().position();
    EXPECT_LE(p.z, 9.5f - c->radius + 1e-3f) << "not through the obstacle";
    EXPECT_GT(p.z, 9.5f - c->radius - 2 * c->skinWidth) << "but right against it";

    std::vector<std::string> obstacle;
    // The log also holds the ground's reports, so the obstacle's are picked out before comparing.
    for (auto& h : log->hits)
        if (h.find("Obstaculo") != std::string::npos) obstacle.push_back(h);
    ASSERT_FALSE(obstacle.empty());
    // An entry starts with its move number, and stoi stops at the space. Move i aims for z = 5 +
    // (i + 1) * 0.25: move 15 reaches 9.0, where the front just comes to 9.5, and move 16 aims for
    // 9.25, beyond it.
    const int first = std::stoi(obstacle.front());
    EXPECT_EQ(first, 16) << "met when the way reaches the face: 5 + 17 * 0.25 + 0.5 > 9.5";
    std::vector<std::string> expected;
    for (int i = first; i < 40; ++i) expected.push_back(std::to_string(i) + " Obstaculo");
    EXPECT_EQ(obstacle, expected) << "one report per move, however many legs of it touched";
    // Masked, because a controller on the ground may have other flags set as well.
    EXPECT_EQ(c->collisionFlags() & CollisionSides, CollisionSides);
}

TEST_F(Controller, StepsOntoALowLedgeButNotOntoATallOne) {
    ground(0);
    box("Escalon", {-3, 0.1f, 8}, {2, 0.2f, 4});  // 0.2 high, within the step offset of 0.3
    box("Muro", {3, 0.5f, 8}, {2, 1.f, 4});       // 1 high
    CharacterController* low = skier({-3, 1.05f, 4});
    CharacterController* tall = skier({3, 1.05f, 4});
    world.frame(0.016);
    // Thirty moves of 0.2 lead from z = 4 to 10, which is the far edge of the ledge (8 + 2). More
    // moves would walk the low one off it and spoil the height check.
    for (int i = 0; i < 30; ++i) {
        low->move({0, -0.1f, 0.2f});
        tall->move({0, -0.1f, 0.2f});
    }
    EXPECT_NEAR(low->object().transform().position().z, 10.f, 0.05f);
    EXPECT_NEAR(low->object().transform().position().y, 1.2f + low->skinWidth, 0.01f)
        << "standing on the ledge";
    EXPECT_LT(tall->object().transform().position().z, 6.f - tall->radius + 1e-3f);
    EXPECT_NEAR(tall->object().transform().position().y, 1.f + tall->skinWidth, 0.01f);
}

TEST_F(Controller, PlacedIntoTheGroundItIsPushedOutBeforeItMoves) {
    ground(0);
    CharacterController* c = skier({0, 0.6f, 0});  // 0.4 deep
    world.frame(0.016);
    c->move({0, -0.1f, 0});
    // Above 1 the bottom of the capsule is out of the ground, even though the move itself went
    // down by 0.1.
    EXPECT_GT(c->object().transform().position().y, 1.f);
    EXPECT_TRUE(c->isGrounded());
}

TEST_F(Controller, TriggersHearItAndItPassesThroughThem) {
    ground(0);
    SceneObject* gate = box("Score", {0, 1.5f, 8}, {4, 2, 1}, true);  // clear of the ground
    auto* heard = gate->addComponent<HitLog>();
    CharacterController* c = skier({0, 1.05f, 5});
    world.frame(0.016);
    // A frame follows every move, so the gate is noticed while the capsule is in it. With a radius
    // of 0.5 they overlap while its centre is between z = 7 and 9, which takes several moves of
    // 0.2.
    for (int i = 0; i < 30; ++i) {
        c->move({0, -0.1f, 0.2f});
        world.frame(0.016);
    }
    EXPECT_NEAR(c->object().transform().position().z, 11.f, 1e-3f);
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Score", "left Score"}));
    EXPECT_EQ(heard->triggers, (std::vector<std::string>{"Player", "left Player"}));
    for (auto& h : log->hits) EXPECT_EQ(h.find("Score"), std::string::npos) << h;
}

TEST_F(Controller, AMoveLongerThanAGateIsDeepPassesThroughItAndBothSidesHearIt) {
    ground(0);
    SceneObject* gate = box("Score", {0, 1.5f, 8}, {4, 2, 1}, true);
    box("Finish", {0, 1.5f, 12}, {4, 2, 1}, true);
    box("Lejos", {8, 1.5f, 10}, {1, 2, 1}, true);  // beside the way: not passed
    auto* heard = gate->addComponent<HitLog>();
    CharacterController* c = skier({0, 1.05f, 5});
    world.frame(0.016);
    c->move({0, 0, 10});  // from z 5 to 15 in one move: through both, overlapping neither after
    world.frame(0.016);
    EXPECT_NEAR(c->object().transform().position().z, 15.f, 1e-3f);
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Score", "left Score", "Finish", "left Finish"}))
        << "in the order met, each entered then left";
    EXPECT_EQ(heard->triggers, (std::vector<std::string>{"Player", "left Player"}));
    world.frame(0.016);
    EXPECT_EQ(log->triggers.size(), 4u) << "heard once";

    // The centre goes from 15 to 11.5 and then 11.3. The capsule still reaches past the gate's
    // near face at 11.5 both times, so one enter is added and no exit.
    c->move({0, 0, -3.5f});  // back into the finish, and staying in it: an ordinary touch
    world.frame(0.016);
    c->move({0, 0, -0.2f});
    world.frame(0.016);
    EXPECT_EQ(log->triggers,
              (std::vector<std::string>{"Score", "left Score", "Finish", "left Finish", "Finish"}));
}

TEST_F(Controller, MovesNothingItCannot) {
    ground(0);
    CharacterController* c = skier({0, 1.05f, 0});
    world.frame(0.016);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Positions are compared exactly, since a refused move must change nothing at all. A NaN that
    // got into the position would fail too, because it equals nothing.
    for (glm::vec3 bad : {glm::vec3(nan, 0, 0), glm::vec3(0, inf, 0), glm::vec3(0, 0, -inf)}) {
        c->move(bad);
        EXPECT_EQ(c->object().transform().position(), glm::vec3(0, 1.05f, 0));
    }
    c->setEnabled(false);
    c->move({0, 0, 1});
    EXPECT_EQ(c->object().transform().position(), glm::vec3(0, 1.05f, 0)) << "disabled";
    // Switched on again first, so that the inactive object alone is what stops the next move.
    c->setEnabled(true);
    c->object().setActive(false);
    c->move({0, 0, 1});
    EXPECT_EQ(c->object().transform().position(), glm::vec3(0, 1.05f, 0)) << "inactive";
}

TEST_F(Controller, ARayMeetsTheMeshWithItsNormalButNotTheColliderItStartsIn) {
    ground(30);
    box("Caja", {0, 0, 4}, {1, 6, 1});  // the ray below starts inside it
    world.frame(0.016);
    RaycastHit hit;
    // The ground at z = 4 is at -4 * tan(30) = -2.31, which is still inside the box (y from -3 to
    // 3). The ray must therefore pass over the box for its whole way and report 2 + 2.31 = 4.31.
    ASSERT_TRUE(physics->raycast(world, {0, 2, 4}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider->object().tag(), "Suelo");
    EXPECT_NEAR(hit.point.y, -4 * std::tan(glm::radians(30.f)), 1e-4f);
    EXPECT_NEAR(hit.normal.y, std::cos(glm::radians(30.f)), 1e-4f);
    EXPECT_NEAR(hit.distance, 2 + 4 * std::tan(glm::radians(30.f)), 1e-4f);
    // From z = 2 the ray meets the box's face at 3.5. The ground falls away below it, so nothing
    // else is in its way.
    ASSERT_TRUE(physics->raycast(world, {0, 2, 2}, {0, 0, 1}, 10, hit)) << "from outside it is met";
    EXPECT_EQ(hit.collider->object().tag(), "Caja");
}

}  // namespace
