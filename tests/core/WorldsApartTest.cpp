/*
 * Checks that two Worlds living side by side share no instances, class names or services, and what
 * the registry and taps make of a class. The small classes at the top differ only in what they
 * override or derive from, and that is what the registry is asked about. The address test replaces
 * the device's launcher and check with lambdas, so nothing is really opened, and follows the
 * outcome through the world's trace.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Collider.h"
#include "platform/core/Tap.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

// Registers itself as its world's instance only in Start, so a test has to run a frame before
// asking for it.
struct Manager : Behaviour {
    int taps = 0;
    void Start() override { world().setInstance(this); }
    void OnTap() override { ++taps; }
};

struct Quiet : Behaviour {};

// Names the one tag it listens for, unlike ExitOnly below, which names none and so hears every
// tag.
struct Stamp : Behaviour {
    static constexpr std::string_view triggerTags[] = {"tornado"};
    void OnTriggerEnter(Collider&) override {}
};

struct ExitOnly : Behaviour {
    void OnTriggerExit(Collider&) override {}
};

struct Ring : Collider {};

}  // namespace

TEST(WorldsApart, EachWorldKeepsItsOwnInstanceAndClassNames) {
    World a, b;
    // The same C++ class gets a different name in each world, so a name kept with the class itself
    // would be wrong for one of them.
    a.classes().add<Manager>("GameManager");
    b.classes().add<Manager>("Director");
    auto* inA = a.createObject("M")->addComponent<Manager>();
    a.frame(0.1);
    EXPECT_EQ(a.instance<Manager>(), inA);
    EXPECT_EQ(b.instance<Manager>(), nullptr) << "a manager started in one world is not the other's";

    auto* inB = b.createObject("M")->addComponent<Manager>();
    b.frame(0.1);
    EXPECT_EQ(b.instance<Manager>(), inB);
    EXPECT_EQ(a.instance<Manager>(), inA);
    EXPECT_EQ(inA->className(), "GameManager");
    EXPECT_EQ(inB->className(), "Director");
    EXPECT_EQ(a.classes().find("Director"), nullptr);

    // Destroying the object is enough to clear the instance; nobody has to unset it.
    a.destroyImmediate(&inA->object());
    EXPECT_EQ(a.instance<Manager>(), nullptr) << "a destroyed instance is gone";
    EXPECT_EQ(b.instance<Manager>(), inB);
}

TEST(ClassFacts, AreRecordedWhenAClassIsDescribed) {
    ClassRegistry registry;
    // The class was not added beforehand: asking for it is enough to have it described.
    const ClassInfo& manager = registry.of<Manager>();
    EXPECT_TRUE(manager.isBehaviour);
    // Follows from the class overriding OnTap; Quiet, which overrides nothing, gets false below.
    EXPECT_TRUE(manager.handlesTaps);
    EXPECT_FALSE(manager.hearsTriggers);
    EXPECT_FALSE(manager.isCollider);

    const ClassInfo& quiet = registry.of<Quiet>();
    EXPECT_TRUE(quiet.isBehaviour);
    EXPECT_FALSE(quiet.handlesTaps || quiet.hearsTriggers || quiet.rendersAfterCamera);

    const ClassInfo& stamp = registry.of<Stamp>();
    EXPECT_TRUE(stamp.hearsTriggersWith("tornado"));
    EXPECT_FALSE(stamp.hearsTriggersWith("Untagged")) << "only the tags it names";
    EXPECT_TRUE(registry.of<ExitOnly>().hearsTriggersWith("anything")) << "an exit alone is a listener";

    EXPECT_TRUE(registry.of<Ring>().isCollider) << "a class derived from the collider is one";
    EXPECT_FALSE(registry.of<Ring>().isBehaviour);
    EXPECT_TRUE(registry.of<Transform>().isTransform);
}

TEST(Taps, ReachTheHandlersOnlyThroughAnEnabledCollider) {
    World world;
    SceneObject* o = world.createObject("Boton");
    auto* m = o->addComponent<Manager>();
    o->addComponent<Quiet>();
    EXPECT_FALSE(tap(*o)) << "no collider, no tap";
    auto* collider = o->addComponent<Collider>();
    // The result tells whether the tap was taken, and the Quiet component beside the manager does
    // not get in its way.
    EXPECT_TRUE(tap(*o));
    EXPECT_EQ(m->taps, 1);
    m->setEnabled(false);
    tap(*o);
    EXPECT_EQ(m->taps, 1) << "a disabled behaviour hears nothing";
    m->setEnabled(true);
    // The manager is enabled again first, so only the collider can be what stops this tap.
    collider->setEnabled(false);
    EXPECT_FALSE(tap(*o));
    EXPECT_EQ(m->taps, 1);
}

namespace {
// A plain struct with no base class: a service is found by its type alone.
struct Clock {
    int reading = 0;
};
}  // namespace

TEST(WorldsApart, EachWorldHasOnlyTheServicesItsHostGaveIt) {
    World a, b;
    EXPECT_EQ(a.service<Clock>(), nullptr) << "a world makes no service itself";
    auto first = std::make_shared<Clock>();
    a.provide(first);
    EXPECT_EQ(a.service<Clock>(), first.get());
    EXPECT_EQ(b.service<Clock>(), nullptr);
    auto second = std::make_shared<Clock>();
    a.provide(second);
    EXPECT_EQ(a.service<Clock>(), second.get()) << "giving one again replaces it";
    // Only the test's own pointer is left, so the world let go of the replaced service. Had it
    // kept a share, the count would be 2.
    EXPECT_EQ(first.use_count(), 1);
}

TEST(WorldsApart, AnAddressIsOpenedOnlyWhenTheHostsCheckAcceptsIt) {
    World world;
    std::vector<TraceEvent> events;
    world.trace().addSink([&](const TraceEvent& e) { events.push_back(e); });
    std::vector<std::string> launched;
    // Stands in for the real launcher and records the addresses that get as far as being opened.
    world.device().launcher = [&](const std::string& url) -> Result<void> {
        launched.push_back(url);
        return {};
    };
    EXPECT_FALSE(world.device().openUrl("https://tarvena.example/")) << "no check given: nothing opens";
    world.device().addressCheck = [](std::string_view url) -> Result<void> {
        if (url.starts_with("https://")) return {};
        return Error{"not https"};
    };
    EXPECT_FALSE(world.device().openUrl("http://tarvena.example/"));
    EXPECT_TRUE(world.device().openUrl("https://tarvena.example/"));
    EXPECT_EQ(launched, std::vector<std::string>{"https://tarvena.example/"});
    // Each of the three attempts leaves one event, and the two refused ones carry the reason,
    // including the text of the check's own error.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(Trace::formatText(events[0]).find("no address check was given"), std::string::npos);
    EXPECT_NE(Trace::formatText(events[1]).find("not https"), std::string::npos);
}
