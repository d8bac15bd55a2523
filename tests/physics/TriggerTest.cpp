/*
 * Checks which enters and exits PhysicsWorld reports as colliders move, change or vanish, and what
 * its raycast meets. The Triggers fixture owns the world and builds bodies, and a Contacts
 * listener on a body keeps what that side heard, in order. Tests change a transform, tag or
 * collider and then run world.frame, because reports come with a frame and not with the change.
 * The parameterised fixtures derive from Triggers and run one test body over a table of
 * placements, turned boxes or changes to a chain of parents.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

using namespace runtime;

namespace {

// Notes the other side's tag, not its name, so two bodies with the same tag read alike in the
// list. Enters and exits share one list, which makes their order part of each comparison.
struct Contacts : Behaviour {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.object().tag()); }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.object().tag()); }
};

class Triggers : public ::testing::Test {
protected:
    World world;
    // Must stay below world, which has to be built before install is given it.
    std::shared_ptr<PhysicsWorld> physics = PhysicsWorld::install(world);

    // The size is left at its default, which the tests count on: a box has sides of 1 and a sphere
    // a radius of 1. The tag also becomes the object's name, which is what the raycast test
    // compares.
    SceneObject* body(const std::string& tag, glm::vec3 at, bool trigger, const char* shape = "box") {
        SceneObject* o = world.createObject(tag);
        o->setTag(tag);
        o->transform().setLocalPosition(at);
        auto* c = o->addComponent<Collider>();
        c->isTrigger = trigger;
        c->shapeName = shape;
        return o;
    }
};

TEST_F(Triggers, EnterOnceWhileTouchingAndExitWhenApartOnBothSides) {
    SceneObject* stamp = body("sello", {3, 0, 0}, true);
    SceneObject* tornado = body("tornado", {0, 0, 0}, true, "sphere");
    auto* a = stamp->addComponent<Contacts>();
    auto* b = tornado->addComponent<Contacts>();
    world.frame(0.016);
    EXPECT_TRUE(a->seen.empty());

    // At x = 3 the box ended at 2.5, clear of the sphere; now it ends at 0.7, inside the radius of
    // 1.
    stamp->transform().setLocalPosition({1.2f, 0, 0});  // box half 0.5 reaches the sphere of radius 1
    world.frame(0.016);
    // A second frame with nothing moved: a touch that goes on must not be reported again.
    world.frame(0.016);
    EXPECT_EQ(a->seen, std::vector<std::string>{"enter tornado"});
    EXPECT_EQ(b->seen, std::vector<std::string>{"enter sello"});

    stamp->transform().setLocalPosition({5, 0, 0});
    world.frame(0.016);
    EXPECT_EQ(a->seen, (std::vector<std::string>{"enter tornado", "exit tornado"}));
    EXPECT_EQ(b->seen, (std::vector<std::string>{"enter sello", "exit sello"}));
}

TEST_F(Triggers, SolidPairsAndDisabledOrInactiveCollidersReportNothing) {
    SceneObject* a = body("a", {0, 0, 0}, false);
    body("b", {0.5f, 0, 0}, false);
    auto* ca = a->addComponent<Contacts>();
    // This one and the hidden one stand exactly on the first body and are triggers, so they would
    // be heard if being disabled or inactive did not take them out.
    SceneObject* off = body("off", {0, 0, 0}, true);
    off->getComponent<Collider>()->setEnabled(false);
    SceneObject* hidden = body("hidden", {0, 0, 0}, true);
    hidden->setActive(false);
    world.frame(0.016);
    EXPECT_TRUE(ca->seen.empty());
    // Only the two solids are counted. They overlap, but neither is a trigger, so the list stays
    // empty.
    EXPECT_EQ(physics->colliderCount(), 2u);
}

TEST_F(Triggers, ADestroyedColliderLeavesQuietly) {
    SceneObject* stamp = body("sello", {0, 0, 0}, true);
    SceneObject* tornado = body("tornado", {0, 0, 0}, true);
    auto* b = tornado->addComponent<Contacts>();
    world.frame(0.016);
    // Makes sure that the touch had begun; otherwise the missing exit below would prove nothing.
    ASSERT_EQ(b->seen.size(), 1u);
    world.destroy(stamp);
    world.frame(0.016);
    world.frame(0.016);
    EXPECT_EQ(b->seen.size(), 1u) << "no exit is reported with a collider that is gone";
    EXPECT_EQ(physics->colliderCount(), 1u);
}

TEST_F(Triggers, TheObjectsScaleSizesTheShape) {
    SceneObject* big = body("grande", {0, 0, 0}, true);
    // Half of the side is 0.5, and times 6 it is 3. The other box begins at 3.2 - 0.25 = 2.95, so
    // they meet by 0.05, and without the scale they would be far apart.
    big->transform().setLocalScale({6, 1, 1});  // reaches x = 3
    body("lejos", {3.2f, 0, 0}, true)->getComponent<Collider>()->size = {0.5f, 0.5f, 0.5f};
    auto* c = big->addComponent<Contacts>();
    world.frame(0.016);
    EXPECT_EQ(c->seen, std::vector<std::string>{"enter lejos"});
    // The object stays where it is and only its collider's centre changes. The y scale is 1, so 5
    // local units are 5 in the world as well.
    big->getComponent<Collider>()->center = {0, 5, 0};  // the box moves away, in local units
    world.frame(0.016);
    EXPECT_EQ(c->seen, (std::vector<std::string>{"enter lejos", "exit lejos"}));
}

TEST_F(Triggers, RaycastReportsTheNearestHitAndItsNormal) {
    SceneObject* floor = body("suelo", {0, -0.5f, 0}, false);
    // One unit high around y = -0.5, so its top is at 0 and a ray from y = 5 travels exactly 5.
    floor->getComponent<Collider>()->size = {10, 1, 10};
    body("disparador", {0, 2, 0}, true);
    RaycastHit hit;
    // No frame has run yet, so the ray has to find colliders that no step has seen. The false
    // leaves triggers out: the one at y = 2 is in the way and nearer, but the floor is met.
    ASSERT_TRUE(physics->raycast(world, {0, 5, 0}, {0, -1, 0}, 100, hit, false));
    EXPECT_EQ(hit.collider->object().name(), "suelo");
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3);
    EXPECT_NEAR(hit.distance, 5.f, 1e-3);
    // Without that argument triggers count, and the nearer one is met first.
    ASSERT_TRUE(physics->raycast(world, {0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider->object().name(), "disparador");
    EXPECT_FALSE(physics->raycast(world, {0, 5, 0}, {0, 1, 0}, 100, hit));
    EXPECT_FALSE(physics->raycast(world, {0, 5, 0}, {0, 0, 0}, 100, hit)) << "no direction, no ray";
    // Passed over by the caller's choice, a nearer collider lets the ray on to the next.
    const auto notFloor = [](const Collider& c) { return c.object().name() != "suelo"; };
    const auto onlyFloor = [](const Collider& c) { return c.object().name() == "suelo"; };
    // Triggers are left out and the filter refuses the floor, so nothing remains to be met.
    EXPECT_FALSE(physics->raycast(world, {0, 5, 0}, {0, -1, 0}, 100, hit, false, notFloor));
    ASSERT_TRUE(physics->raycast(world, {0, 5, 0}, {0, -1, 0}, 100, hit, true, onlyFloor));
    EXPECT_EQ(hit.collider->object().name(), "suelo");
}

}  // namespace

namespace {

// Hears only the tornado, like a thrown stamp.
struct TornadoOnly : Contacts {
    // Limits only what this listener hears. The body it touches still hears of it, if that body's
    // own listener wants its tag.
    static constexpr std::string_view triggerTags[] = {"tornado"};
};

struct Placement {
    const char* name;
    const char* shape;  // of the big volume, centred at (0, 5, 0)
    // Read according to the shape: full sides for a box, while a sphere takes its radius from x.
    glm::vec3 size;
    glm::vec3 at;  // of a small box of side 0.005
    bool touches;
};

class SmallInBig : public Triggers, public ::testing::WithParamInterface<Placement> {};

TEST_P(SmallInBig, TouchesExactlyWhenTheShapesMeet) {
    const Placement& p = GetParam();
    SceneObject* big = body("tornado", {0, 0, 0}, true, p.shape);
    // The volume is raised by its collider's centre and not by its object, so the offset has to be
    // taken into account for the row to come out right.
    big->getComponent<Collider>()->center = {0, 5, 0};
    big->getComponent<Collider>()->size = p.size;
    SceneObject* small = body("sello", p.at, true);
    small->getComponent<Collider>()->size = glm::vec3(0.005f);
    auto* c = small->addComponent<Contacts>();
    world.frame(0.016);
    // The second frame shows that a touch is counted once and that a near miss stays a miss.
    world.frame(0.016);
    EXPECT_EQ(c->seen.size(), p.touches ? 1u : 0u);
}

// The box's wall is at x = 0.3 and the small box reaches 0.0025 from its centre: at 0.302 it
// begins at 0.2995 and touches, at 0.31 it begins at 0.3075 and does not. The point outside the
// sphere is 1.06 from its centre, yet within the cube around it, so a test of bounds alone would
// get it wrong. The names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallInBig,
    ::testing::Values(Placement{"DeepInABox", "box", {0.6f, 12, 0.6f}, {0.1f, 1, -0.2f}, true},
                      Placement{"JustInsideABoxWall", "box", {0.6f, 12, 0.6f}, {0.299f, 1, 0}, true},
                      Placement{"AcrossABoxWall", "box", {0.6f, 12, 0.6f}, {0.302f, 1, 0}, true},
                      Placement{"JustOutsideABoxWall", "box", {0.6f, 12, 0.6f}, {0.31f, 1, 0}, false},
                      Placement{"FarFromABox", "box", {0.6f, 12, 0.6f}, {3, 1, 0}, false},
                      Placement{"InsideASphere", "sphere", {1, 1, 1}, {0.5f, 5.5f, 0}, true},
                      Placement{"OutsideASphere", "sphere", {1, 1, 1}, {0.75f, 5.75f, 0}, false},
                      Placement{"InACapsuleCap", "capsule", {0.5f, 4, 0.5f}, {0, 6.7f, 0.2f}, true},
                      Placement{"BesideACapsuleCap", "capsule", {0.5f, 4, 0.5f}, {0.45f, 6.8f, 0}, false}),
    [](const auto& c) { return std::string(c.param.name); });

// Two unit boxes, each turned about one axis; the second stands at `x` on the first's x axis.
struct TurnedPair {
    const char* name;
    glm::vec3 turnA, turnB;  // axis scaled by the angle in degrees
    float x;
    bool touches;
};

class TurnedBoxes : public Triggers, public ::testing::WithParamInterface<TurnedPair> {};

// The vector's length is the angle and its direction the axis: {0, 0, 45} is 45 degrees about z. A
// zero vector has no direction, and dividing by its length would give NaN, so it becomes the
// identity, written with w first.
glm::quat turn(glm::vec3 axisDegrees) {
    const float degrees = glm::length(axisDegrees);
    return degrees > 0 ? glm::angleAxis(glm::radians(degrees), axisDegrees / degrees) : glm::quat(1, 0, 0, 0);
}

// Unturned boxes meet up to 0.5 + 0.5 = 1, and a corner against a face up to 0.5 + 0.7071 =
// 1.2071, between the rows' 1.2 and 1.215. With both turned 45 degrees about z, 1.40 along x is
// 0.99 along each shared face direction, just under 1, and 1.43 is 1.011, just over.
TEST_P(TurnedBoxes, TouchExactlyWhenTheirFacesOrEdgesMeet) {
    const TurnedPair& p = GetParam();
    SceneObject* a = body("tornado", {0, 0, 0}, true);
    a->transform().setLocalRotation(turn(p.turnA));
    SceneObject* b = body("sello", {p.x, 0, 0}, true);
    b->transform().setLocalRotation(turn(p.turnB));
    auto* c = b->addComponent<Contacts>();
    world.frame(0.016);
    EXPECT_EQ(c->seen.size(), p.touches ? 1u : 0u);
}

// A corner of a box turned 45 degrees reaches 0.7071 from its centre; two such perpendicular edges
// meet at 1.4142, apart along an axis no face shows (only the test across the two edges sees it).
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnedBoxes,
    ::testing::Values(TurnedPair{"FaceToFace", {}, {}, 0.999f, true},
                      TurnedPair{"FacesApart", {}, {}, 1.01f, false},
                      TurnedPair{"CornerOnAFace", {}, {0, 0, 45}, 1.2f, true},
                      TurnedPair{"CornerShortOfAFace", {}, {0, 0, 45}, 1.215f, false},
                      TurnedPair{"CrossedEdgesMeeting", {0, 0, 45}, {0, 45, 0}, 1.40f, true},
                      TurnedPair{"CrossedEdgesApart", {0, 0, 45}, {0, 45, 0}, 1.43f, false},
                      TurnedPair{"ParallelEdgesApart", {0, 0, 45}, {0, 0, 45}, 1.43f, false},
                      TurnedPair{"ParallelFacesMeeting", {0, 0, 45}, {0, 0, 45}, 1.40f, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Triggers, ABehaviourWithAnInterestHearsOnlyTheTagsItWants) {
    SceneObject* stamp = body("sello", {0, 0, 0}, true);
    auto* picky = stamp->addComponent<TornadoOnly>();
    SceneObject* other = body("otro", {0.2f, 0, 0}, true);  // touches both stamps
    auto* plain = other->addComponent<Contacts>();
    // The two stamps are 0.4 apart with sides of 1, so they do overlap, and their silence comes
    // from the tags alone.
    SceneObject* sibling = body("sello", {-0.2f, 0, 0}, true);
    auto* pickySibling = sibling->addComponent<TornadoOnly>();
    world.frame(0.016);
    EXPECT_TRUE(picky->seen.empty());
    EXPECT_TRUE(pickySibling->seen.empty()) << "two stamps never hear each other";
    // Both entries are the same text, so the check does not depend on which stamp is reported
    // first.
    EXPECT_EQ(plain->seen, (std::vector<std::string>{"enter sello", "enter sello"}))
        << "who hears everything still does";

    // Overlaps both stamps, which have been touching each other since the frame before. Each must
    // hear of this one and still not of the other.
    body("tornado", {0, 0.3f, 0}, true);
    world.frame(0.016);
    EXPECT_EQ(picky->seen, std::vector<std::string>{"enter tornado"});
    EXPECT_EQ(pickySibling->seen, std::vector<std::string>{"enter tornado"});
}

TEST_F(Triggers, APairNobodyHeardIsFoundOnceSomebodyWantsIt) {
    SceneObject* a = body("sello", {0, 0, 0}, true);
    auto* picky = a->addComponent<TornadoOnly>();
    // They overlap from the start, but "sello" is not a tag the listener wants, so the touch goes
    // unheard for two frames.
    SceneObject* b = body("sello", {0.5f, 0, 0}, true);
    world.frame(0.016);
    world.frame(0.016);
    EXPECT_TRUE(picky->seen.empty());

    b->setTag("tornado");  // neither moves: only the changed tag can bring the pair back
    world.frame(0.016);
    world.frame(0.016);
    EXPECT_EQ(picky->seen, std::vector<std::string>{"enter tornado"});

    // The exit must come although the touch began before anybody wanted to hear of it.
    b->transform().setLocalPosition({3, 0, 0});
    world.frame(0.016);
    EXPECT_EQ(picky->seen, (std::vector<std::string>{"enter tornado", "exit tornado"}));
}

TEST_F(Triggers, AResizedColliderStillTouchingIsNotReportedAgain) {
    SceneObject* a = body("a", {0, 0, 0}, true);
    auto* c = a->addComponent<Contacts>();
    body("b", {0.5f, 0, 0}, true);
    world.frame(0.016);
    // The box grows from a side of 1 to 1.5 and overlaps its neighbour throughout. Treating the
    // new shape as a new collider would show as an extra exit or enter.
    a->getComponent<Collider>()->size = {1.5f, 1.5f, 1.5f};  // a new shape, the same contact
    world.frame(0.016);
    world.frame(0.016);
    EXPECT_EQ(c->seen, std::vector<std::string>{"enter b"});
}

}  // namespace

namespace {

// A stamp's trigger two levels down (grandparent at x = 10, parent and stamp at its origin) and
// one change, made between two frames, that brings it onto the tornado at the origin: however the
// change reaches its placement, the step sees it.
struct Carried {
    const char* name;
    // The first may be null, and the test checks for that. The second is called unchecked, so
    // every row has to give one; calling an empty std::function throws.
    std::function<void(Transform&grandparent, Transform&parent, Transform&stamp)> before, change;
};

class CarriedTrigger : public Triggers, public ::testing::WithParamInterface<Carried> {};

TEST_P(CarriedTrigger, IsFollowedWhereverTheChangeComesFrom) {
    const Carried& c = GetParam();
    body("tornado", {0, 0, 0}, true);
    SceneObject* grandparent = world.createObject("abuelo");
    SceneObject* parent = world.createObject("padre");
    SceneObject* stamp = body("sello", {0, 0, 0}, true);
    grandparent->transform().setLocalPosition({10, 0, 0});
    // The false keeps the local position, so parent and stamp are carried to x = 10. Keeping their
    // place in the world instead would leave the stamp on the tornado from the start.
    parent->transform().setParent(&grandparent->transform(), false);
    stamp->transform().setParent(&parent->transform(), false);
    auto* contacts = stamp->addComponent<Contacts>();
    if (c.before) c.before(grandparent->transform(), parent->transform(), stamp->transform());
    // Two frames let the step settle on the resting placement, so that the change has to be
    // noticed afterwards and is not simply part of the first look.
    world.frame(0.016);
    world.frame(0.016);
    ASSERT_TRUE(contacts->seen.empty()) << "it starts away from the tornado";
    c.change(grandparent->transform(), parent->transform(), stamp->transform());
    world.frame(0.016);
    EXPECT_EQ(contacts->seen, std::vector<std::string>{"enter tornado"});
}

// In each row the change brings the stamp's collider from away to the world's origin. The row with
// a new parent does it by dropping the parent while keeping the local position of zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarriedTrigger,
    ::testing::Values(Carried{"ItsOwnPosition", nullptr,
                              [](Transform&, Transform&, Transform& s) {
                                  // The grandparent's 10 and this -10 add up to 0.
                                  s.setLocalPosition({-10, 0, 0});
                              }},
                      Carried{"ItsParentsPosition", nullptr,
                              [](Transform&, Transform& p, Transform&) {
                                  p.setLocalPosition({-10, 0, 0});
                              }},
                      Carried{"ItsGrandparentsWorldPlacement", nullptr,
                              [](Transform& g, Transform&, Transform&) {
                                  g.setPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
                              }},
                      Carried{"ItsGrandparentsTurn",
                              [](Transform&, Transform& p, Transform&) {
                                  // Puts the stamp at (10, 0, 10), to give the turn something to
                                  // swing round.
                                  p.setLocalPosition({0, 0, 10});
                              },
                              [](Transform& g, Transform&, Transform&) {
                                  // A turn of -90 degrees about y takes the parent's offset (0, 0,
                                  // 10) to (-10, 0, 0), which added to the grandparent's 10 gives
                                  // the origin. The grandparent's own position does not change.
                                  g.setLocalRotation(
                                      glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0, 1, 0)));
                              }},
                      Carried{"ItsParentsScale",
                              [](Transform&, Transform&, Transform& s) {
                                  // Starts the stamp at 10 - 1 = 9. Scaling the parent by 10 makes
                                  // the offset -10 and so brings it to 0, with the collider ten
                                  // times larger as well.
                                  s.setLocalPosition({-1, 0, 0});
                              },
                              [](Transform&, Transform& p, Transform&) { p.setLocalScale(glm::vec3(10)); }},
                      Carried{"ItsColliderCentre", nullptr,
                              [](Transform&, Transform&, Transform& s) {
                                  // No transform changes here, so a step that watched only
                                  // transforms would miss it.
                                  s.object().getComponent<Collider>()->center = {-10, 0, 0};
                              }},
                      Carried{"ANewParent", nullptr,
                              [](Transform&, Transform&, Transform& s) { s.setParent(nullptr, false); }},
                      Carried{"TwoLevelsInTurnWithAReadBetween", nullptr,
                              [](Transform& g, Transform& p, Transform& s) {
                                  // The stamp goes to x = 5, still clear of the tornado, and the
                                  // parent's -5 then takes it to 0.
                                  g.setLocalPosition({5, 0, 0});
                                  (void)s.position();  // brought up to date, then moved again from above
                                  // Comes after the read, so a position remembered there is out of
                                  // date again and must not be what the step uses.
                                  p.setLocalPosition({-5, 0, 0});
                              }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Triggers, ContactsHoldWhenTheSceneIsWalkedInAnotherOrder) {
    SceneObject* tornado = body("tornado", {0, 0, 0}, true, "sphere");
    auto* c = tornado->addComponent<Contacts>();
    // Has no collider, so it is not in the count of three at the end; it only gives the others an
    // order among siblings.
    SceneObject* group = world.createObject("grupo");
    SceneObject* uno = body("uno", {0.2f, 0, 0}, true);
    SceneObject* dos = body("dos", {-0.2f, 0, 0}, true);
    uno->transform().setParent(&group->transform());
    dos->transform().setParent(&group->transform());
    world.frame(0.016);
    ASSERT_EQ(c->seen, (std::vector<std::string>{"enter uno", "enter dos"}));

    // Each collider is now met where another was: a new order, one gone, one new in its place.
    dos->transform().setSiblingIndex(0);
    // Destroyed while touching, so its exit is never reported and the list goes straight on to the
    // next enter.
    world.destroy(uno);
    world.frame(0.016);
    SceneObject* tres = body("tres", {0, 0.2f, 0}, true);
    tres->transform().setParent(&group->transform());
    // The order under the group went from uno, dos to dos alone, and is now tres, dos. If a touch
    // were kept by place in the walk and not by collider, dos would be reported again here.
    tres->transform().setSiblingIndex(0);
    world.frame(0.016);
    world.frame(0.016);
    EXPECT_EQ(c->seen, (std::vector<std::string>{"enter uno", "enter dos", "enter tres"}));
    EXPECT_EQ(physics->colliderCount(), 3u);

    // The group stands at the origin unturned, so this local position is also the place in the
    // world, clear of the sphere.
    dos->transform().setLocalPosition({5, 0, 0});
    tres->transform().setLocalPosition({0, 5, 0});
    world.frame(0.016);
    // Touches ending together end last begun first.
    EXPECT_EQ(c->seen,
              (std::vector<std::string>{"enter uno", "enter dos", "enter tres", "exit tres", "exit dos"}));
}

}  // namespace
