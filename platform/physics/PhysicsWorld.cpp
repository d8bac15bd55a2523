#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"

namespace runtime {

namespace {

// Bullet reports a touch within its margins; a hair of slack keeps resting contacts reported.
constexpr float kTouchSlack = 1e-3f;

btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

struct ShapeKey {
    std::string shape;
    glm::vec3 size{0.f};
    glm::vec3 scale{0.f};
    bool operator==(const ShapeKey&) const = default;
};

glm::vec3 lossyScale(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

float positive(float v) {
    return std::isfinite(v) ? std::max(std::fabs(v), 1e-4f) : 1e-4f;
}

// Box "size" is the whole box, as in the scene files; spheres and capsules take their radius
// from x and a capsule its whole height (caps included) from y. Meshes carry no triangles
// here, so they collide as their box.
std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& k) {
    const glm::vec3 s = k.size * k.scale;
    if (k.shape == "sphere")
        return std::make_unique<btSphereShape>(positive(k.size.x) *
                                               positive(std::max({k.scale.x, k.scale.y, k.scale.z})));
    if (k.shape == "capsule") {
        const float radius = positive(k.size.x) * positive(std::max(k.scale.x, k.scale.z));
        const float height = positive(s.y);
        return std::make_unique<btCapsuleShape>(radius, std::max(0.f, height - 2 * radius));
    }
    return std::make_unique<btBoxShape>(btVector3(positive(s.x) / 2, positive(s.y) / 2, positive(s.z) / 2));
}

}  // namespace

struct PhysicsWorld::Body {
    Ref<Collider> collider;
    std::uint64_t order = 0;  // first seen; keeps reports in a stable order from run to run
    std::uint64_t seen = 0;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;
};

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      collisionWorld_(
          std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [c, body] : bodies_) collisionWorld_->removeCollisionObject(&body->object);
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::install(World& world) {
    auto physics = std::make_shared<PhysicsWorld>();
    world.setPhysicsStep([physics](World& w) { physics->step(w); });
    return physics;
}

void PhysicsWorld::mirror(Collider& c) {
    auto it = bodies_.find(&c);
    if (it != bodies_.end() && it->second->collider.get() != &c) {  // a new collider at a freed address
        collisionWorld_->removeCollisionObject(&it->second->object);
        bodies_.erase(it);
        it = bodies_.end();
    }
    bool added = false;
    if (it == bodies_.end()) {
        auto body = std::make_unique<Body>();
        body->collider = &c;
        body->order = nextOrder_++;
        body->object.setUserPointer(body.get());
        it = bodies_.emplace(&c, std::move(body)).first;
        added = true;
    }
    Body& b = *it->second;
    b.seen = generation_;
    const glm::mat4 m = c.object().transform().localToWorld();
    ShapeKey key{c.shapeName, c.size, lossyScale(m)};
    if (!b.shape || !(key == b.key)) {
        if (!added) collisionWorld_->removeCollisionObject(&b.object);
        b.key = key;
        b.shape = makeShape(key);
        b.object.setCollisionShape(b.shape.get());
        added = true;
    }
    const glm::vec3 center = glm::vec3(m * glm::vec4(c.center, 1.f));
    const glm::quat r = c.object().transform().rotation();
    btTransform t;
    t.setOrigin(toBt(center));
    t.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
    b.object.setWorldTransform(t);
    if (added) collisionWorld_->addCollisionObject(&b.object);
}

void PhysicsWorld::drop(const Collider* c) {
    auto it = bodies_.find(c);
    if (it == bodies_.end()) return;
    if (it->second && it->second->shape) collisionWorld_->removeCollisionObject(&it->second->object);
    bodies_.erase(it);
}

void PhysicsWorld::sync(World& world) {
    ++generation_;
    std::vector<SceneObject*> stack(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->isAlive() || !o->activeInHierarchy()) continue;
        for (auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isAlive() && c->enabled()) mirror(*c);
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->object());
    }
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        if (it->second->seen == generation_) {
            ++it;
            continue;
        }
        collisionWorld_->removeCollisionObject(&it->second->object);
        it = bodies_.erase(it);
    }
    collisionWorld_->updateAabbs();
}

namespace {

void report(Collider& self, Collider& other, bool enter) {
    std::vector<Ref<Behaviour>> targets;
    for (auto& comp : self.object().components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && b->isAlive()) targets.emplace_back(b);
    Ref<Collider> otherRef(&other);
    for (auto& t : targets) {
        Behaviour* b = t.get();
        Collider* o = otherRef.get();
        if (!b || !o) return;
        if (!b->enabled()) continue;
        if (enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}

}  // namespace

void PhysicsWorld::step(World& world) {
    sync(world);
    collisionWorld_->performDiscreteCollisionDetection();

    std::map<Pair, Contact> now;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        bool touches = false;
        for (int p = 0; p < m->getNumContacts() && !touches; ++p)
            touches = m->getContactPoint(p).getDistance() <= kTouchSlack;
        if (!touches) continue;
        auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
        Collider* ca = a->collider.get();
        Collider* cb = b->collider.get();
        if (!ca || !cb || (!ca->isTrigger && !cb->isTrigger)) continue;
        if (a->order > b->order) {
            std::swap(a, b);
            std::swap(ca, cb);
        }
        now.emplace(Pair{a->order, b->order}, Contact{ca, cb});
    }

    // Compare before reporting: behaviours called below may move, create or destroy colliders.
    std::vector<Contact> entered, exited;
    for (auto& [key, c] : now)
        if (!touching_.count(key)) entered.push_back(c);
    for (auto& [key, c] : touching_)
        if (!now.count(key) && c.a && c.b && c.a->enabled() && c.b->enabled()) exited.push_back(c);
    touching_ = std::move(now);

    for (auto& c : exited) {
        if (c.a && c.b) report(*c.a, *c.b, false);
        if (c.a && c.b) report(*c.b, *c.a, false);
    }
    for (auto& c : entered) {
        if (c.a && c.b) report(*c.a, *c.b, true);
        if (c.a && c.b) report(*c.b, *c.a, true);
    }
}

bool PhysicsWorld::raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, RaycastHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !std::isfinite(length) || !(maxDistance > 0.f)) return false;
    sync(world);
    const glm::vec3 dir = direction / length;
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, bool triggers)
            : ClosestRayResultCallback(f, t), hitTriggers(triggers) {}
        bool hitTriggers;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            if (hitTriggers) return true;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* body = static_cast<const Body*>(object->getUserPointer());
            const Collider* c = body ? body->collider.get() : nullptr;
            return c && !c->isTrigger;
        }
    } callback(from, to, hitTriggers);
    collisionWorld_->rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    auto* body = static_cast<const Body*>(callback.m_collisionObject->getUserPointer());
    if (!body || !body->collider) return false;
    hit.collider = body->collider.get();
    hit.point = toGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * reach;
    return true;
}

}  // namespace runtime
