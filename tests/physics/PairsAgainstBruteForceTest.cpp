#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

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

TEST(PhysicsPairs, AreTheTouchingPairsSomebodyHearsFrameByFrame) {
    World world;
    auto physics = PhysicsWorld::install(world);
    std::set<NamePair> reported;
    std::vector<SceneObject*> objects;
    for (const Mover& m : kMovers) {
        SceneObject* o = world.createObject(m.name);
        o->setTag(m.tag);
        o->transform().setLocalPosition(m.from);
        auto* c = o->addComponent<Collider>();
        c->shapeName = m.sphere ? "sphere" : "box";
        c->size = m.size;
        c->isTrigger = m.trigger;
        if (m.hears == 1) o->addComponent<Touching>()->pairs = &reported;
        if (m.hears == 2) o->addComponent<HubOnly>()->pairs = &reported;
        objects.push_back(o);
    }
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

}  // namespace
