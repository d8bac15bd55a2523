#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

using namespace runtime;

namespace {

using NamePair = std::pair<std::string, std::string>;

NamePair ordered(std::string a, std::string b) {
    return a < b ? NamePair{std::move(a), std::move(b)} : NamePair{std::move(b), std::move(a)};
}

// Keeps the pairs its object is in, from the enter and exit reports alone.
struct Touching : Behaviour {
    std::set<NamePair>* pairs = nullptr;
    void OnTriggerEnter(Collider& other) override {
        pairs->insert(ordered(object().name(), other.object().name()));
    }
    void OnTriggerExit(Collider& other) override {
        pairs->erase(ordered(object().name(), other.object().name()));
    }
};

// Hears only the hub, as a thrown stamp hears only the tornado.
struct HubOnly : Touching {
    static constexpr std::string_view triggerTags[] = {"hub"};
};

// A sphere or an unturned box that moves along a line and back, and hears what it is told to.
struct Mover {
    const char* name;
    const char* tag;
    bool sphere;
    glm::vec3 size;  // box sides; x is a sphere's radius
    glm::vec3 from, to;
    bool trigger;
    int hears;  // 0 nothing, 1 everything, 2 only the hub
};

const Mover kMovers[] = {
    {"hub", "hub", true, {1.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, true, 1},
    {"a", "stamp", false, {0.4f, 0.4f, 0.4f}, {-4, 0, 0}, {4, 0.3f, 0}, true, 2},
    {"b", "stamp", false, {0.6f, 0.2f, 0.8f}, {0, -4, 0.2f}, {0.1f, 4, 0}, true, 2},
    {"c", "stamp", true, {0.3f, 0, 0}, {3, 3, 0}, {-3, -3, 0.1f}, true, 2},
    {"d", "wall", false, {1, 3, 1}, {2, 0, 0}, {2, 0, 0}, false, 0},
    {"e", "probe", true, {0.5f, 0, 0}, {4, 0, 0}, {-4, 0.2f, 0}, true, 1},
    {"f", "probe", false, {0.5f, 0.5f, 0.5f}, {0, 0, 4}, {0.2f, 0, -4}, false, 0},
    {"g", "deaf", true, {0.7f, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, true, 0},
    {"h", "stamp", false, {0.4f, 0.4f, 0.4f}, {1.8f, 0, 0}, {1.8f, 0, 0}, true, 2},  // still: the hub comes
    {"k", "hub", true, {0.5f, 0, 0}, {1.8f, -3, 0.1f}, {1.8f, 3, 0}, false, 0},      // heard, hearing nothing
};

glm::vec3 at(const Mover& m, int frame, int frames) {
    const float t =
        0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(frame) / static_cast<float>(frames));
    return m.from + (m.to - m.from) * t;
}

// How far apart the two shapes are (negative: how deep they overlap, roughly); exact for the
// sphere and box pairs of the table.
float gap(const Mover& m, glm::vec3 p, const Mover& n, glm::vec3 q) {
    if (m.sphere && n.sphere) return glm::length(p - q) - m.size.x - n.size.x;
    if (!m.sphere && !n.sphere) {
        const glm::vec3 d = glm::abs(p - q) - (m.size + n.size) * 0.5f;
        const float outside = glm::length(glm::max(d, glm::vec3(0.f)));
        return outside > 0 ? outside : std::max({d.x, d.y, d.z});
    }
    const Mover& box = m.sphere ? n : m;
    const glm::vec3 centre = m.sphere ? q : p;
    const glm::vec3 ball = m.sphere ? p : q;
    const float radius = m.sphere ? m.size.x : n.size.x;
    const glm::vec3 half = box.size * 0.5f;
    const glm::vec3 nearest = glm::clamp(ball - centre, -half, half) + centre;
    return glm::length(ball - nearest) - radius;
}

bool hears(const Mover& listener, const Mover& other) {
    return listener.hears == 1 || (listener.hears == 2 && std::string(other.tag) == "hub");
}

// The mover's object at `where`, with its collider and, when it hears anything, a listener that
// reports into `reported`.
SceneObject* make(World& world, const Mover& m, glm::vec3 where, std::set<NamePair>& reported) {
    SceneObject* o = world.createObject(m.name);
    o->setTag(m.tag);
    o->transform().setLocalPosition(where);
    auto* c = o->addComponent<Collider>();
    c->shapeName = m.sphere ? "sphere" : "box";
    c->size = m.size;
    c->isTrigger = m.trigger;
    if (m.hears == 1) o->addComponent<Touching>()->pairs = &reported;
    if (m.hears == 2) o->addComponent<HubOnly>()->pairs = &reported;
    return o;
}

TEST(PhysicsPairs, AreTheTouchingPairsSomebodyHearsFrameByFrame) {
    World world;
    auto physics = PhysicsWorld::install(world);
    std::set<NamePair> reported;
    std::vector<SceneObject*> objects;
    for (const Mover& m : kMovers) objects.push_back(make(world, m, m.from, reported));
    constexpr int kFrames = 240;
    int checked = 0, touchingSeen = 0;
    for (int f = 0; f <= kFrames; ++f) {
        for (std::size_t i = 0; i < objects.size(); ++i)
            objects[i]->transform().setLocalPosition(at(kMovers[i], f, kFrames));
        world.frame(1.0 / 60);
        for (std::size_t i = 0; i < objects.size(); ++i)
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                const Mover &m = kMovers[i], &n = kMovers[j];
                const float g = gap(m, at(m, f, kFrames), n, at(n, f, kFrames));
                if (std::fabs(g) < 0.01f) continue;  // grazing: either answer is fair
                const bool expected = g < 0 && (m.trigger || n.trigger) && (hears(m, n) || hears(n, m));
                const bool got = reported.count(ordered(m.name, n.name)) != 0;
                EXPECT_EQ(got, expected) << m.name << "-" << n.name << " at frame " << f << ", gap " << g;
                ++checked;
                touchingSeen += expected;
            }
    }
    EXPECT_GT(touchingSeen, 50) << "the table must make pairs touch";
    EXPECT_GT(checked, 5000);
}

// What the test does to the scene in the middle of a frame, after the physics step, where
// behaviours create, move, switch off and destroy.
struct Script : Behaviour {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// The same check while bodies come and go: one created mid-run that hears every tag (the stamps'
// tree is first asked then), one leaping far out of the scene and back, one switched off and on,
// one destroyed with another made in the same frame, a deaf solid given ears.
TEST(PhysicsPairs, HoldWhileBodiesComeGoLeapAndPause) {
    World world;
    auto physics = PhysicsWorld::install(world);
    std::set<NamePair> reported;
    struct Live {
        Mover m;
        SceneObject* object = nullptr;
        bool live = false;
        int since = 0;  // the first frame whose physics step sees it
    };
    std::vector<Live> bodies;
    auto add = [&](const Mover& m, int frame) {
        bodies.push_back({m, make(world, m, at(m, frame, 240), reported), true, frame});
    };
    for (const Mover& m : kMovers) add(m, 0);
    auto index = [&](std::string_view name) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].m.name == name) return i;
        ADD_FAILURE() << "no body " << name;
        return std::size_t{0};
    };
    // Without exit reports for bodies switched off or destroyed, their pairs leave the tally here.
    auto forget = [&](const std::string& name) {
        std::erase_if(reported, [&](const NamePair& p) { return p.first == name || p.second == name; });
    };
    const Mover probe{"p", "probe", true, {0.6f, 0, 0}, {-3, 1, 0}, {3, -1, 0}, true, 1};
    const glm::vec3 far{1e6f, 0, 0};
    constexpr int kFrames = 240;
    int frame = 0;
    auto* script = world.createObject("script")->addComponent<Script>();
    script->onUpdate = [&] {
        if (frame == 30) add(probe, frame + 1);
        if (frame == 130) {
            world.destroy(bodies[index("c")].object);
            Mover again = bodies[index("c")].m;
            again.name = "c2";
            add(again, frame + 1);
        }
        if (frame == 90) bodies[index("b")].object->getComponent<Collider>()->setEnabled(false);
        if (frame == 120) bodies[index("b")].object->getComponent<Collider>()->setEnabled(true);
        if (frame == 170) {
            bodies[index("f")].object->addComponent<Touching>()->pairs = &reported;
            bodies[index("f")].m.hears = 1;
        }
    };
    auto position = [&](const Live& b, int f) {
        const bool leaping = std::string_view(b.m.name) == "a" && f >= 60 && f < 80;
        return leaping ? far : at(b.m, f, kFrames);
    };
    int checked = 0, touchingSeen = 0;
    const std::pair<std::string_view, int> kSince[] = {{"p", 30}, {"c2", 130}, {"b", 120}, {"f", 170}};
    std::map<std::string_view, int> after;
    for (frame = 0; frame <= kFrames; ++frame) {
        for (Live& b : bodies)
            if (b.live) b.object->transform().setLocalPosition(position(b, frame));
        world.frame(1.0 / 60);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j) {
                const Live &x = bodies[i], &y = bodies[j];
                if (!x.live || !y.live || frame < x.since || frame < y.since) continue;
                const Mover &m = x.m, &n = y.m;
                const bool off = (std::string_view(m.name) == "b" || std::string_view(n.name) == "b") &&
                                 frame > 90 && frame <= 120;
                const float g = gap(m, position(x, frame), n, position(y, frame));
                if (std::fabs(g) < 0.01f) continue;
                const bool expected =
                    !off && g < 0 && (m.trigger || n.trigger) && (hears(m, n) || hears(n, m));
                const bool got = reported.count(ordered(m.name, n.name)) != 0;
                EXPECT_EQ(got, expected) << m.name << "-" << n.name << " at frame " << frame << ", gap " << g;
                ++checked;
                touchingSeen += expected;
                if (!expected) continue;
                for (const auto& [name, since] : kSince)
                    if (frame > since && (name == m.name || name == n.name)) {
                        const std::string_view other = name == m.name ? n.name : m.name;
                        // The solid's new ears show with the stamps, which do not hear it.
                        if (name != "f" || other == "a" || other == "b" || other == "c2") ++after[name];
                    }
            }
        // What the script did in this frame's Update counts from the next frame on.
        if (frame == 90) forget("b");
        if (frame == 130) {
            bodies[index("c")].live = false;
            forget("c");
        }
        // Rays see the leaping body where it is, far from everything else, and no longer once back.
        if (frame == 70 || frame == 85) {
            RaycastHit hit;
            const bool met = physics->raycast(world, far + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit);
            EXPECT_EQ(met, frame == 70) << "frame " << frame;
            if (met) {
                EXPECT_EQ(&hit.collider->object(), bodies[index("a")].object);
            }
        }
    }
    EXPECT_GT(touchingSeen, 80) << "the table must make pairs touch";
    EXPECT_GT(checked, 7000);
    // Each change must have been put to the test: touching pairs after it.
    EXPECT_GT(after["p"], 0) << "the probe made mid-run";
    EXPECT_GT(after["c2"], 0) << "the body made in a destroy's frame";
    EXPECT_GT(after["b"], 0) << "the body switched on again";
    EXPECT_GT(after["f"], 0) << "the solid that came to hear";
}

}  // namespace
