/*
 * Tests object references, lookup, cloning and scene changes, each test on a World of its own.
 * Destruction and scene loads are asked for first and carried out by a later call of frame, so
 * several tests look at the world both before and after that call. Scenes come from a builder
 * function set on the world, which makes a single root object named after the scene. The fixture
 * for refused scenes also collects the world's error events, so its tests can count how often a
 * failure is reported.
 */
#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {
// Holds one reference to an object and one to a component, so the clone test can point the first
// out of the copied tree and the second into it.
struct Holder : Behaviour {
    // Being static, it outlives the worlds made in the tests; it has to read as null once its
    // target is gone, where a raw pointer would dangle.
    static inline Ref<Holder> instance;
    Ref<SceneObject> other;
    Ref<Animator> anim;
    // Passes each member reference with its name to the visitor. The static instance is left out,
    // since it belongs to no single object.
    template <class V>
    void describe(V& v) {
        v.field("other", other);
        v.field("anim", anim);
    }
};

// A scene builder from code: one object per scene name.
bool buildByName(World& w, const SceneRequest& r) {
    // An index wins over a name: index 3 gives "Scene3" with the root "Scene3Root", while the name
    // "Ski" gives "SkiRoot".
    std::string name = r.index ? "Scene" + std::to_string(*r.index) : r.name;
    // A scene asked for by name has no index and is recorded with -1.
    w.setCurrentScene(name, r.index.value_or(-1));
    w.createObject(name + "Root");
    return true;
}
}  // namespace

TEST(Ref, ResolvesToNullOnceItsObjectIsDestroyed) {
    World world;
    SceneObject* o = world.createObject("A");
    Ref<SceneObject> ref(o);
    // The transform goes with its object, so a reference to it must turn null at the same moment.
    Ref<Transform> t(&o->transform());
    world.destroy(o);
    EXPECT_TRUE(ref) << "destruction is carried out at the end of the frame";
    world.frame(0.1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(t);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(Ref, StaticInstanceResolvesToNullAfterASceneChangeAndAfterItsWorldIsGone) {
    {
        // Lives only in this block, so the last check of the test runs after the world itself is
        // gone.
        World world;
        world.setSceneBuilder(buildByName);
        Holder::instance = world.createObject("H")->addComponent<Holder>();
        ASSERT_TRUE(Holder::instance);
        world.loadScene(3);
        EXPECT_TRUE(Holder::instance) << "the load waits for the next frame";
        world.frame(0.1);
        EXPECT_FALSE(Holder::instance);
        EXPECT_EQ(world.sceneName(), "Scene3");
        // The scene change has already emptied the instance. Without a new live target here, the
        // check after the block would pass whatever the end of the world does.
        Holder::instance = world.createObject("H2")->addComponent<Holder>();
    }
    EXPECT_FALSE(Holder::instance);
}

TEST(Lookup, FindsActiveObjectsOnlyInHierarchyOrder) {
    World world;
    // Root holds an inactive Target, which holds Deep; a second Target stands at the root. The
    // hidden one comes first in hierarchy order, so only its inactive state makes find pass it
    // over.
    SceneObject* root = world.createObject("Root");
    SceneObject* hidden = world.createObject("Target", &root->transform());
    hidden->setActive(false);
    SceneObject* second = world.createObject("Target");
    SceneObject* underHidden = world.createObject("Deep", &hidden->transform());
    world.createObject("Template", nullptr, true);
    // Tagged in the reverse of hierarchy order, so a result in order of tagging would fail.
    second->setTag("stamp");
    root->setTag("stamp");

    EXPECT_EQ(world.find("Target"), second);
    EXPECT_EQ(world.find("Deep"), nullptr) << "active itself but under an inactive parent";
    EXPECT_EQ(world.find("Template"), nullptr) << "templates are never found";
    EXPECT_EQ(world.findIncludingInactive("Deep"), underHidden);
    EXPECT_EQ(world.findWithTag("stamp"), (std::vector<SceneObject*>{root, second}));
    hidden->setActive(true);
    EXPECT_EQ(world.find("Target"), hidden) << "first in hierarchy order";
}

TEST(Clone, RemapsInnerReferencesKeepsOuterOnesAndNamesTheClone) {
    World world;
    SceneObject* outside = world.createObject("Outside");
    SceneObject* parent = world.createObject("Parent");
    // Parent at x = 10 and template at (1, 2, 3) tell the two positions apart: the clone keeps (1,
    // 2, 3) as its local one and so stands at (11, 2, 3).
    parent->transform().setLocalPosition({10, 0, 0});
    SceneObject* tmpl = world.createObject("Astronauta", nullptr, true);
    tmpl->transform().setLocalPosition({1, 2, 3});
    SceneObject* child = world.createObject("Brazo", &tmpl->transform(), true);
    auto* anim = child->addComponent<Animator>();
    auto* h = tmpl->addComponent<Holder>();
    h->other = outside;
    h->anim = anim;

    SceneObject* clone = world.instantiate(*tmpl, &parent->transform());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Astronauta(Clone)");
    EXPECT_EQ(clone->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(clone->transform().position(), glm::vec3(11, 2, 3));
    auto* ch = clone->getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->other.get(), outside);
    ASSERT_NE(ch->anim.get(), nullptr);
    EXPECT_NE(ch->anim.get(), anim);
    // Differing from the template's animator is not enough: the reference must lead to the
    // animator on the clone's own child.
    EXPECT_EQ(&ch->anim->object(), clone->child(0));
    EXPECT_EQ(world.find("Astronauta(Clone)"), clone);
}

TEST(SceneLoad, HappensAtTheStartOfTheNextFrame) {
    World world;
    world.setSceneBuilder(buildByName);
    world.loadScene(std::string("Ski"));
    EXPECT_EQ(world.find("SkiRoot"), nullptr);
    world.frame(0.1);
    EXPECT_NE(world.find("SkiRoot"), nullptr);
    world.loadScene(1);
    world.frame(0.1);
    EXPECT_EQ(world.find("SkiRoot"), nullptr);
    EXPECT_NE(world.find("Scene1Root"), nullptr);
}

// A build of eight scenes, and the errors the world logs.
class UnknownScene : public ::testing::Test {
protected:
    UnknownScene() {
        // Only error logs are kept, so other trace events do not disturb the counts.
        world.trace().addSink([this](const TraceEvent& e) {
            if (e.kind == "log" && e.subject == "error") errors.push_back(e.detail);
        });
        world.setSceneBuilder(buildByName);
        // The builder accepts every request, so a refusal can only come from this check: index 42
        // fails it, and a request by name passes.
        world.setSceneCheck([](const SceneRequest& r) { return !r.index || *r.index < 8; });
    }
    World world;
    std::vector<std::string> errors;
};

TEST_F(UnknownScene, IsRefusedBeforeTheCurrentOneIsUnloaded) {
    world.loadScene(1);
    world.frame(0.1);
    ASSERT_NE(world.find("Scene1Root"), nullptr);
    world.loadScene(42);
    world.frame(0.1);
    EXPECT_NE(world.find("Scene1Root"), nullptr) << "the current scene stays";
    EXPECT_EQ(world.sceneName(), "Scene1");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("build index 42"), std::string::npos) << errors[0];
}

TEST_F(UnknownScene, AskedForEveryFrameIsLoggedOnce) {
    world.loadScene(1);
    world.frame(0.1);
    // Each turn needs its own frame, because a requested load is taken up there.
    auto askEveryFrame = [&](int index, int frames) {
        for (int i = 0; i < frames; ++i) {
            world.loadScene(index);
            world.frame(0.1);
        }
    };
    askEveryFrame(99, 30);
    EXPECT_EQ(errors.size(), 1u) << "a timer asking for the same missing scene";
    askEveryFrame(98, 3);
    EXPECT_EQ(errors.size(), 2u) << "another missing scene is a new failure";
    // Index 99 failed before, but 98 came in between. A world that remembered every failed scene
    // would stay silent here and leave the count at 2.
    askEveryFrame(99, 3);
    EXPECT_EQ(errors.size(), 3u) << "and so is the first again after it";
    // The last failure was also 99, so only the successful load in between can make the next one
    // count as new.
    world.loadScene(2);
    world.frame(0.1);
    ASSERT_NE(world.find("Scene2Root"), nullptr);
    askEveryFrame(99, 3);
    EXPECT_EQ(errors.size(), 4u) << "asked from a new scene, it is said again";
    EXPECT_NE(world.find("Scene2Root"), nullptr) << "the current scene stays";
}

TEST(SceneLoad, SetsTheTimeScaleBackToOne) {
    World world;
    world.setSceneBuilder(buildByName);
    // The load is asked for with game time stopped, and must still be carried out.
    world.time().setTimeScale(0);
    world.loadScene(4);
    world.frame(0.1);
    EXPECT_EQ(world.time().timeScale(), 1.0);
    world.frame(0.1);
    EXPECT_DOUBLE_EQ(world.time().deltaTime(), 0.1) << "the new scene's first frames run at normal speed";
}

TEST(Lookup, AReparentedObjectIsFoundOnceUnderItsNewParent) {
    World world;
    SceneObject* panel = world.createObject("Panel");
    SceneObject* row = world.createObject("Row");
    row->setTag("row");
    // Both objects began as roots, so the move must also take Row off the list of roots: two
    // become one.
    row->transform().setParent(&panel->transform());
    EXPECT_EQ(world.findWithTag("row").size(), 1u);
    EXPECT_EQ(world.roots().size(), 1u);
    row->transform().setParent(nullptr);
    EXPECT_EQ(world.roots().size(), 2u);
    panel->setActive(false);
    EXPECT_EQ(world.find("Row"), row) << "back at the root, it no longer hangs under the inactive panel";
}

TEST(Clone, TemplatesAreNeverStartedOrUpdatedButTheirClonesAre) {
    struct Ticker : Behaviour {
        int updates = 0;
        bool started = false;
        void Start() override { started = true; }
        void Update() override { ++updates; }
    };
    World world;
    SceneObject* tmpl = world.createObject("Sello", nullptr, true);
    auto* t = tmpl->addComponent<Ticker>();
    world.frame(0.1);
    EXPECT_FALSE(t->started);
    EXPECT_EQ(t->updates, 0);
    // Made after the first frame, so the single frame that follows must bring the clone both its
    // Start and one Update.
    auto* clone = world.instantiate(*tmpl)->getComponent<Ticker>();
    world.frame(0.1);
    EXPECT_TRUE(clone->started);
    EXPECT_EQ(clone->updates, 1);
    EXPECT_EQ(t->updates, 0);
}
