/*
 * Checks the world and local placements of a transform tree against each other and against the
 * matrices. The fixture builds a three-link chain in a new World for each test; the tests then
 * move, turn, scale or reparent a link and read the leaf again. Several of them ask for the
 * placement before the change, because a value kept from an earlier question must not outlive it.
 * Turns are compared by the absolute dot product of their quaternions. The Euler test at the end
 * uses a small tree of its own.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"

using namespace runtime;

namespace {

// The tolerance is absolute and applies to each axis, which suits the small coordinates used here.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A chain of three: turned, stretched unevenly and moved, so no shortcut can hide a wrong order.
class Chain : public ::testing::Test {
public:
    // Members are initialised in the order they are declared, so the world must stand before the
    // references taken from it.
    World world;
    Transform& root = world.createObject("raiz")->transform();
    Transform& middle = world.createObject("medio")->transform();
    Transform& leaf = world.createObject("hoja")->transform();

    void SetUp() override {
        root.setLocalPosition({1, 2, 3});
        root.setLocalRotation(glm::angleAxis(glm::radians(30.f), glm::normalize(glm::vec3(1, 1, 0))));
        // An uneven scale above a turned child skews that child's axes, so the leaf's world matrix
        // is not a plain move, turn and scale.
        root.setLocalScale({2, 0.5f, 3});
        // With false the local values are kept as they are; with true, as in the reparenting test,
        // the world placement is kept.
        middle.setParent(&root, false);
        middle.setLocalPosition({-1, 0.5f, 2});
        middle.setLocalRotation(glm::angleAxis(glm::radians(-70.f), glm::vec3(0, 0, 1)));
        middle.setLocalScale(glm::vec3(1.5f));
        leaf.setParent(&middle, false);
        leaf.setLocalPosition({0.25f, -2, 1});
    }
};

TEST_F(Chain, WorldPositionIsWhatTheMatricesSay) {
    // A point with w = 1 is moved as well as turned and scaled, so sending the origin through the
    // matrix gives the leaf's position.
    expectNear(leaf.position(), glm::vec3(leaf.localToWorld() * glm::vec4(0, 0, 0, 1)));
    expectNear(middle.transformPoint({1, 2, 3}), glm::vec3(middle.localToWorld() * glm::vec4(1, 2, 3, 1)));
    expectNear(middle.inverseTransformPoint(middle.transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(Chain, SettingTheWorldPositionOrRotationLandsThere) {
    // These are world coordinates, so the local position has to be worked out back through both
    // the middle and the unevenly stretched root.
    leaf.setPosition({4, -5, 6});
    expectNear(leaf.position(), {4, -5, 6});
    const glm::quat turn = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0));
    leaf.setRotation(turn);
    const glm::quat r = leaf.rotation();
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(r, turn)), 1.f, 1e-5f);
}

// Both at once land where the two setters do, read back as given, and the local placement
// derived from them says the same to the matrices, whether or not the placement was asked before.
TEST_F(Chain, MovingAndTurningAtOnceIsTheTwoSettersInOne) {
    const glm::vec3 position{-3, 2, 8};
    const glm::quat turn = glm::angleAxis(glm::radians(-100.f), glm::normalize(glm::vec3(1, 2, 3)));
    for (bool askedBefore : {false, true}) {
        SCOPED_TRACE(askedBefore ? "asked before" : "never asked");
        // A new world for each pass, so that in the first one no placement of these two objects
        // has been asked for.
        World other;
        Transform& parent = other.createObject("padre")->transform();
        Transform& apart = other.createObject("aparte")->transform();
        parent.setLocalPosition({1, 2, 3});
        parent.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
        parent.setLocalScale(glm::vec3(0.5f));
        apart.setParent(&parent, false);
        if (askedBefore) {
            (void)leaf.position();
            (void)apart.position();
        }
        // The leaf hangs under an uneven scale and the other transform under an even one, so both
        // kinds of chain are covered.
        for (Transform* t : {&leaf, &apart}) {
            t->setPositionAndRotation(position, turn);
            if (askedBefore) {
                // Exact equality: once a placement has been asked for, the position given must be
                // handed back itself, not recomputed from the local one with rounding.
                EXPECT_EQ(t->position(), position);
            }
            expectNear(t->position(), position);
            expectNear(glm::vec3(t->localToWorld() * glm::vec4(0, 0, 0, 1)), position);
            EXPECT_NEAR(std::fabs(glm::dot(t->rotation(), turn)), 1.f, 1e-5f);
            // The local placement left by the combined call is saved, then the two single setters
            // are given the same world values and must arrive at the same local ones.
            const glm::vec3 local = t->localPosition();
            const glm::quat localTurn = t->localRotation();
            t->setPosition(position);
            t->setRotation(turn);
            expectNear(t->localPosition(), local);
            EXPECT_NEAR(std::fabs(glm::dot(t->localRotation(), localTurn)), 1.f, 1e-5f);
        }
    }
}

TEST_F(Chain, ReparentingKeepsTheWorldPlacement) {
    const glm::vec3 before = leaf.position();
    // The middle's move, turn and 1.5 scale drop out of the chain here, so the local position has
    // to change for the world position to stay.
    leaf.setParent(&root, true);
    expectNear(leaf.position(), before);
    leaf.setParent(nullptr, true);
    expectNear(leaf.position(), before);
}

TEST_F(Chain, UniformScaleIsToldOnlyWhenEveryLinkIsUniform) {
    float scale = 0.f;
    EXPECT_FALSE(leaf.uniformScaleChain(scale)) << "the root is stretched unevenly";
    // A negative scale counts as uniform as long as it is equal on the three axes.
    root.setLocalScale(glm::vec3(-2.f));
    ASSERT_TRUE(leaf.uniformScaleChain(scale));
    // The factors are multiplied with their sign: -2 for the root, 1.5 for the middle and 1 for
    // the leaf, which was given no scale, make -3.
    EXPECT_FLOAT_EQ(scale, -3.f);
}

// The world placement is kept between queries: every change above must still reach the leaf.
TEST_F(Chain, AChangeAboveReachesAPlacementAlreadyAskedFor) {
    // The lambdas capture nothing, so they convert to plain function pointers and get the fixture
    // as their argument.
    struct Change {
        const char* what;
        void (*apply)(Chain&);
    };
    const Change changes[] = {
        {"root moved",
         [](Chain& c) {
             c.root.setLocalPosition({-4, 1, 0});
         }},
        {"middle turned",
         [](Chain& c) { c.middle.setLocalRotation(glm::angleAxis(1.f, glm::vec3(0, 1, 0))); }},
        {"root scaled evenly", [](Chain& c) { c.root.setLocalScale(glm::vec3(0.5f)); }},
        {"middle set in world space",
         [](Chain& c) {
             c.middle.setPosition({7, 7, 7});
         }},
        {"middle moved and turned at once",
         [](Chain& c) {
             c.middle.setPositionAndRotation({2, -1, 5}, glm::angleAxis(2.f, glm::vec3(1, 0, 0)));
         }},
        {"middle reparented", [](Chain& c) { c.middle.setParent(nullptr, false); }},
        {"leaf under the root", [](Chain& c) { c.leaf.setParent(&c.root, false); }},
    };
    // The changes add up, each applied to the chain the previous ones left, so their order
    // matters: after the middle is reparented the root no longer reaches the leaf, until the last
    // change hangs the leaf directly under it.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        (void)leaf.position();
        (void)leaf.rotation();
        change.apply(*this);
        expectNear(leaf.position(), glm::vec3(leaf.localToWorld() * glm::vec4(0, 0, 0, 1)));
        glm::quat turns = leaf.localRotation();
        // Rebuilds the world turn from local rotations alone, independent of any kept value. Each
        // parent goes on the left, so a full chain gives root * middle * leaf.
        for (const Transform* t = leaf.parent(); t; t = t->parent()) turns = t->localRotation() * turns;
        EXPECT_NEAR(std::fabs(glm::dot(leaf.rotation(), turns)), 1.f, 1e-5f);
    }
}

TEST_F(Chain, EvenScalesAllTheWayUpGiveTheSamePlacementAsTheMatrices) {
    root.setLocalScale(glm::vec3(-2.f));
    (void)leaf.position();
    // The leaf was asked for while the chain's scale was -2 * 1.5 = -3; now it is -2 * 0.75 =
    // -1.5, and the point must be transformed with the new factor.
    middle.setLocalScale(glm::vec3(0.75f));
    const glm::vec3 local{1, -2, 0.5f};
    expectNear(leaf.transformPoint(local), glm::vec3(leaf.localToWorld() * glm::vec4(local, 1)));
    expectNear(leaf.inverseTransformPoint(leaf.transformPoint(local)), local);
}

TEST_F(Chain, LookingAtAPointTurnsTheForwardAxisToItAndKeepsItUpright) {
    for (const glm::vec3 point : {glm::vec3(4, -5, 6), glm::vec3(-3, 8, -1), glm::vec3(0, 0, -9)}) {
        leaf.lookAt(point, {0, 1, 0});
        const glm::quat r = leaf.rotation();
        // The local z axis is the forward one. Turning the leaf does not move it, so its position
        // can be read after the call.
        expectNear(r * glm::vec3(0, 0, 1), glm::normalize(point - leaf.position()));
        EXPECT_NEAR((r * glm::vec3(1, 0, 0)).y, 0.f, 1e-5f) << "no roll: the side axis stays level";
        EXPECT_GT((r * glm::vec3(0, 1, 0)).y, 0.f) << "the top stays up";
    }
}

TEST_F(Chain, LookingAtItsOwnPositionOrStraightUpLeavesTheTurnAlone) {
    const glm::quat before = leaf.rotation();
    // The direction to its own position has no length, so it gives no forward axis.
    leaf.lookAt(leaf.position(), {0, 1, 0});
    // Here the direction is parallel to the up vector, so the two define no side axis.
    leaf.lookAt(leaf.position() + glm::vec3(0, 3, 0), {0, 1, 0});
    EXPECT_NEAR(std::abs(glm::dot(leaf.rotation(), before)), 1.f, 1e-6f);
}

}  // namespace

TEST(TransformEuler, TheWorldRotationReadsBackAsTheAnglesThatBuiltIt) {
    World world;
    Transform& parent = world.createObject("padre")->transform();
    Transform& child = world.createObject("hijo")->transform();
    child.setParent(&parent, false);
    // The parent is turned so that the child's local and world rotations differ; angles read from
    // the local one would fail below.
    parent.setLocalRotation(Transform::worldTurn({0, 90, 0}));
    // Angles away from the poles of the middle axis, where the Euler form is one of many.
    for (glm::vec3 angles : {glm::vec3(0, 0, 0), glm::vec3(30, -45, 60), glm::vec3(-80, 170, -120),
                             glm::vec3(10, 180, 0), glm::vec3(0, -90, 0)}) {
        child.setRotation(Transform::worldTurn(angles));
        const glm::vec3 read = child.eulerAngles();
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        // Different triples of angles can build the same turn, so the angles read are turned back
        // into a rotation before they are compared.
        EXPECT_NEAR(std::fabs(glm::dot(Transform::worldTurn(read), child.rotation())), 1.f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            // Angles are expected above -180 and up to 180 inclusive, with a thousandth of a
            // degree for rounding.
            EXPECT_GT(read[i], -180.f - 1e-3f);
            EXPECT_LE(read[i], 180.f + 1e-3f);
        }
    }
    child.setRotation(Transform::worldTurn({30, -45, 60}));
    // For this triple the very same angles must come back, not just an equal turn.
    expectNear(child.eulerAngles(), {30, -45, 60});
}
