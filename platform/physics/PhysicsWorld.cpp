#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/HearingIndex.h"
#include "platform/physics/TriangleMeshShape.h"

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

// The broadphase's filter words. Bit 0 is in every mask and no group: it is the group the
// library's ray and sweep callbacks query with, so queries see every body. Bit 1 marks a
// trigger's group. The rest stand for tags, one bit each as tags are first met; past the last
// one, further tags share it (their pairs are tested, and reports still ask the exact tag).
constexpr int kQueryBit = 1 << 0;
constexpr int kTriggerBit = 1 << 1;
constexpr int kFirstTagBit = 2;
constexpr int kLastTagBit = 30;
constexpr int kTagBits = static_cast<int>((1u << (kLastTagBit + 1)) - (1u << kFirstTagBit));

struct ShapeKey {
    std::string shape;
    glm::vec3 size{0.f};
    glm::vec3 scale{0.f};
    std::shared_ptr<const Mesh> mesh;  // only for "mesh" colliders with triangles
    bool matches(std::string_view s, const glm::vec3& z, const glm::vec3& c, const Mesh* m) const {
        return size == z && scale == c && mesh.get() == m && shape == s;
    }
};

// The triangles a collider collides with, if it is a mesh collider that has any.
const Mesh* trianglesOf(const Collider& c) {
    return c.mesh && !c.mesh->triangles.empty() && c.shapeName == "mesh" ? c.mesh.get() : nullptr;
}

// A body's shape: a primitive of the library's, or a triangle mesh.
struct Shape {
    std::unique_ptr<btCollisionShape> primitive;
    std::unique_ptr<TriangleMeshShape> mesh;
    btCollisionShape& get() { return mesh ? mesh->shape() : *primitive; }
    explicit operator bool() const { return primitive || mesh; }
};

glm::vec3 lossyScale(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

float positive(float v) {
    return std::isfinite(v) ? std::max(std::fabs(v), 1e-4f) : 1e-4f;
}

// Box "size" is the whole box, as in the scene files; spheres and capsules take their radius
// from x and a capsule its whole height (caps included) from y. A mesh collider without
// triangles collides as its box.
Shape makeShape(const ShapeKey& k) {
    Shape shape;
    const glm::vec3 s = k.size * k.scale;
    if (k.mesh) {
        shape.mesh = std::make_unique<TriangleMeshShape>(k.mesh, k.scale);
    } else if (k.shape == "sphere") {
        shape.primitive = std::make_unique<btSphereShape>(
            positive(k.size.x) * positive(std::max({k.scale.x, k.scale.y, k.scale.z})));
    } else if (k.shape == "capsule") {
        const float radius = positive(k.size.x) * positive(std::max(k.scale.x, k.scale.z));
        const float height = positive(s.y);
        shape.primitive = std::make_unique<btCapsuleShape>(radius, std::max(0.f, height - 2 * radius));
    } else {
        shape.primitive =
            std::make_unique<btBoxShape>(btVector3(positive(s.x) / 2, positive(s.y) / 2, positive(s.z) / 2));
    }
    return shape;
}

// The shape again in plain numbers, for the quick answers of the narrow phase.
struct Solid {
    int type = BOX_SHAPE_PROXYTYPE;
    btVector3 half{0, 0, 0};  // box half extents
    float radius = 0.f;       // sphere and capsule
    float halfHeight = 0.f;   // capsule, along y, caps excluded
    float bound = 0.f;        // radius of a sphere around the whole shape

    static Solid of(Shape& shape) {
        Solid s;
        s.type = shape.get().getShapeType();
        if (shape.mesh) {
            s.bound = shape.mesh->reach();
            return s;
        }
        const btCollisionShape& primitive = *shape.primitive;
        if (s.type == SPHERE_SHAPE_PROXYTYPE) {
            s.radius = static_cast<const btSphereShape&>(primitive).getRadius();
            s.bound = s.radius;
        } else if (s.type == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& c = static_cast<const btCapsuleShape&>(primitive);
            s.radius = c.getRadius();
            s.halfHeight = c.getHalfHeight();
            s.bound = s.radius + s.halfHeight;
        } else {
            s.half = static_cast<const btBoxShape&>(primitive).getHalfExtentsWithMargin();
            s.bound = s.half.length();
        }
        return s;
    }

    // Whether a ball (in world space) lies wholly inside this shape placed at `at`; never for a mesh,
    // which has no inside.
    bool holds(const btTransform& at, const btVector3& center, float r) const {
        if (type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE && type != BOX_SHAPE_PROXYTYPE)
            return false;
        if (type == SPHERE_SHAPE_PROXYTYPE) return (center - at.getOrigin()).length() + r <= radius;
        const btVector3 local = at.invXform(center);
        if (type == CAPSULE_SHAPE_PROXYTYPE) {
            const float y = std::clamp(static_cast<float>(local.y()), -halfHeight, halfHeight);
            return (local - btVector3(0, y, 0)).length() + r <= radius;
        }
        return std::fabs(local.x()) + r <= half.x() && std::fabs(local.y()) + r <= half.y() &&
               std::fabs(local.z()) + r <= half.z();
    }
};

// Whether two boxes lie within `slack` of each other: the separating-axis test over their six face
// normals and nine edge pairs. A separation found along an axis is a lower bound of their distance,
// so boxes it finds apart are apart; that is all a trigger asks of a pair of boxes, and it costs a
// fraction of the contact points the library's box-box detector works out.
bool boxesWithin(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb,
                 float slack) {
    const btMatrix3x3& a = ta.getBasis();
    const btMatrix3x3& b = tb.getBasis();
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    // r[i][j]: a's axis i against b's axis j; every axis taken from the columns of the bases.
    float r[3][3], ar[3][3];
    btVector3 axisA[3], axisB[3];
    for (int i = 0; i < 3; ++i) {
        axisA[i] = a.getColumn(i);
        axisB[i] = b.getColumn(i);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = static_cast<float>(axisA[i].dot(axisB[j]));
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;  // parallel edges make a null cross product
        }
    float t[3];
    for (int i = 0; i < 3; ++i) t[i] = static_cast<float>(d.dot(axisA[i]));
    const float ea[3] = {static_cast<float>(ha.x()), static_cast<float>(ha.y()), static_cast<float>(ha.z())};
    const float eb[3] = {static_cast<float>(hb.x()), static_cast<float>(hb.y()), static_cast<float>(hb.z())};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2] + slack)
            return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
            ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j] + eb[j] + slack)
            return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis a_i x b_j, whose length is the sine of the angle between the two edges.
            const float length = std::sqrt(std::max(0.f, 1.f - r[i][j] * r[i][j]));
            const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb + slack * length) return false;
        }
    }
    return true;
}

}  // namespace

struct PhysicsWorld::Body {
    static void* operator new(std::size_t bytes) { return objectMemory::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { objectMemory::release(p, bytes); }

    Ref<Collider> collider;
    std::uint64_t order = 0;  // first seen; keeps reports in a stable order from run to run
    std::uint64_t seen = 0;
    ShapeKey key;
    Shape shape;
    Solid solid;
    btCollisionObject object;
    HearingIndex::Entry hearing;
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // its bounds, as the pair search last took them
    // What its placement was last read from: while its transform counts no move and the collider
    // keeps its centre, the placement stands.
    std::uint64_t placedMoves = 0;
    glm::vec3 placedCenter{0.f};
    bool placedUpright = false;
    bool inWorld = false;
    bool queryStale = false;  // in queryStale_

    // What the filter words are made of, checked every sync. Whenever they change the object
    // goes back through the broadphase with its new words, so no pair keeps an old answer.
    bool trigger = false;
    std::string tag;
    std::vector<std::pair<const Behaviour*, const ClassInfo*>,
                ObjectAllocator<std::pair<const Behaviour*, const ClassInfo*>>>
        listeners;
    int group = 0;  // its tag's bit, and the trigger bit for a trigger
    int mask = 0;   // the bits of the tags its object's behaviours hear, and the query bit
};

// Bullet's test of two filter words, widened to "either hears the other": a pair is looked at
// when one of the two is a trigger and one of them hears the other's tag.
namespace {
bool pairHeard(int group0, int mask0, int group1, int mask1) {
    if (!((group0 | group1) & kTriggerBit)) return false;
    return (((group0 & mask1) | (group1 & mask0)) & kTagBits) != 0;
}
}  // namespace

struct PhysicsWorld::PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairHeard(p0->m_collisionFilterGroup, p0->m_collisionFilterMask, p1->m_collisionFilterGroup,
                         p1->m_collisionFilterMask);
    }
};

bool PhysicsWorld::hears(const Body& a, const Body& b) {
    return pairHeard(a.group, a.mask, b.group, b.mask);
}

// The narrow phase's dispatcher, knowing whose pairs it dispatches.
struct PhysicsWorld::Dispatcher final : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& w) : btCollisionDispatcher(config), owner(w) {}
    PhysicsWorld& owner;
};

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get(), *this)),
      noPairs_(std::make_unique<btNullPairCache>()),
      broadphase_(std::make_unique<btDbvtBroadphase>(noPairs_.get())),
      collisionWorld_(
          std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), config_.get())),
      filter_(std::make_unique<PairFilter>()),
      pairs_(std::make_unique<btHashedOverlappingPairCache>()),
      hearing_(std::make_unique<HearingIndex>(kTagBits)) {
    // Deferred and never asked to collide: moving a body only moves its leaf.
    static_cast<btDbvtBroadphase&>(*broadphase_).m_deferedcollide = true;
    pairs_->setOverlapFilterCallback(filter_.get());
    dispatcher_->setNearCallback(&PhysicsWorld::nearCallback);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [c, body] : bodies_) leave(*body);
}

void PhysicsWorld::leave(Body& b) {
    if (!b.inWorld) return;
    pairs_->removeOverlappingPairsContainingProxy(b.object.getBroadphaseHandle(), dispatcher_.get());
    hearing_->erase(b.hearing);
    if (b.queryStale) queryStale_.erase(std::find(queryStale_.begin(), queryStale_.end(), &b));
    b.queryStale = false;
    collisionWorld_->removeCollisionObject(&b.object);
    b.inWorld = false;
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::install(World& world) {
    auto physics = std::make_shared<PhysicsWorld>();
    world.addFrameHook(FramePoint::Physics, [physics](World& w) { physics->step(w); });
    world.provide(physics);
    return physics;
}

namespace {

// World placement of a collider's centre, its world rotation and the scale its shape takes:
// without matrices while every scale up the chain is uniform, as it nearly always is. A
// character controller's capsule stands upright at its object's position, its centre offset
// along the world's axes.
void placement(const Collider& c, glm::vec3& center, glm::quat& rotation, glm::vec3& scale) {
    const Transform& t = c.object().transform();
    float uniform = 1.f;
    if (c.upright()) {
        const glm::vec3 lossy =
            t.uniformScaleChain(uniform) ? glm::vec3(std::fabs(uniform)) : lossyScale(t.localToWorld());
        scale = lossy;
        center = t.position() + c.center * lossy;
        rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
        return;
    }
    if (t.uniformScaleChain(uniform)) {
        center = t.transformPoint(c.center);
        scale = glm::vec3(std::fabs(uniform));
    } else {
        const glm::mat4 m = t.localToWorld();
        center = glm::vec3(m * glm::vec4(c.center, 1.f));
        scale = lossyScale(m);
    }
    rotation = t.rotation();
}

bool sameListeners(std::span<const std::pair<const Behaviour*, const ClassInfo*>> had,
                   const std::vector<Behaviour*>& now) {
    if (had.size() != now.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (had[i].first != now[i] || had[i].second != &now[i]->classInfo()) return false;
    return true;
}

}  // namespace

void PhysicsWorld::mirror(Collider& c, const std::vector<Behaviour*>& listeners) {
    Body* body = nullptr;
    if (auto it = bodies_.find(&c); it != bodies_.end()) body = it->second.get();
    if (body && body->collider.get() != &c) {  // a new collider at a freed address
        leave(*body);
        bodies_.erase(&c);
        body = nullptr;
    }
    if (!body) {
        auto made = std::make_unique<Body>();
        made->collider = &c;
        made->order = nextOrder_++;
        made->object.setUserPointer(made.get());
        body = made.get();
        bodies_.emplace(&c, std::move(made));
    }
    Body& b = *body;
    if (b.seen != generation_) ++seenCount_;
    b.seen = generation_;

    bool reinsert = false;
    if (!sameListeners(b.listeners, listeners)) {
        b.listeners.clear();
        for (Behaviour* l : listeners) b.listeners.emplace_back(l, &l->classInfo());
        reinsert = true;
    }
    follow(b, c, reinsert);
    mirrored_.push_back({&b, &c});
}

void PhysicsWorld::follow(Body& b, Collider& c, bool reinsert) {
    const std::string& tag = c.object().tag();
    if (reinsert || b.trigger != c.isTrigger || b.tag != tag) {
        b.trigger = c.isTrigger;
        b.tag = tag;
        b.group = tagBit(tag) | (c.isTrigger ? kTriggerBit : 0);
        b.mask = kQueryBit;
        for (const auto& [listener, info] : b.listeners) {
            if (info->triggerTags.empty()) b.mask |= kTagBits;
            for (const std::string& heard : info->triggerTags) b.mask |= tagBit(heard);
        }
        reinsert = true;
    }

    const Transform& placed = c.object().transform();
    const bool mayHaveMoved = !b.shape || b.placedMoves != placed.moves() || b.placedCenter != c.center ||
                              b.placedUpright != c.upright();
    glm::vec3 center, scale = b.key.scale;
    glm::quat r;
    if (mayHaveMoved) placement(c, center, r, scale);
    const Mesh* triangles = trianglesOf(c);
    if (!b.shape || !b.key.matches(c.shapeName, c.size, scale, triangles)) {
        b.key = ShapeKey{c.shapeName, c.size, scale, triangles ? c.mesh : nullptr};
        b.shape = makeShape(b.key);
        b.solid = Solid::of(b.shape);
        b.object.setCollisionShape(&b.shape.get());
        reinsert = true;
    }
    bool moved = false;
    if (mayHaveMoved) {
        btTransform t;
        t.setOrigin(toBt(center));
        t.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
        moved = !(b.object.getWorldTransform() == t);
        if (moved) b.object.setWorldTransform(t);
        b.placedMoves = placed.moves();
        b.placedCenter = c.center;
        b.placedUpright = c.upright();
    }
    if (reinsert) leave(b);
    if (!b.inWorld || moved) changed_.push_back(&b);
}

int PhysicsWorld::tagBit(const std::string& tag) {
    for (std::size_t i = 0; i < tagBits_.size(); ++i)
        if (tagBits_[i] == tag) return 1 << (kFirstTagBit + static_cast<int>(i));
    if (kFirstTagBit + static_cast<int>(tagBits_.size()) > kLastTagBit) return 1 << kLastTagBit;
    tagBits_.push_back(tag);
    return 1 << (kFirstTagBit + static_cast<int>(tagBits_.size()) - 1);
}

namespace {

// A body's bounds as the collision world takes them, widened by the library's contact threshold.
void boundsOf(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
}

}  // namespace

// The pair search follows at once; the collision world, which only rays and sweeps ask, when one comes.
bool PhysicsWorld::updateBounds(Body& b) {
    boundsOf(b.object, b.lo, b.hi);
    if (!b.queryStale) queryStale_.push_back(&b);
    b.queryStale = true;
    return hearing_->move(b.hearing, b.lo, b.hi);
}

void PhysicsWorld::freshenQueries() {
    for (Body* b : queryStale_) {
        collisionWorld_->updateSingleAabb(&b->object);
        b->queryStale = false;
    }
    queryStale_.clear();
}

void PhysicsWorld::dropParted() {
    struct Parted final : btOverlapCallback {
        bool processOverlap(btBroadphasePair& pair) override {
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            return !HearingIndex::overlap(static_cast<const Body*>(a->getUserPointer())->hearing,
                                          static_cast<const Body*>(b->getUserPointer())->hearing);
        }
    } parted;
    pairs_->processAllOverlappingPairs(&parted, dispatcher_.get());
}

void PhysicsWorld::walk(World& world) {
    ++generation_;
    seenCount_ = 0;
    mirrored_.clear();
    stack_.assign(world.roots().rbegin(), world.roots().rend());
    while (!stack_.empty()) {
        SceneObject* o = stack_.back();
        stack_.pop_back();
        if (!o->isAlive() || !o->activeInHierarchy()) continue;
        colliders_.clear();
        listeners_.clear();
        for (auto& comp : o->components()) {
            if (!comp->isAlive()) continue;
            const ClassInfo& info = comp->classInfo();
            if (info.isCollider && comp->enabled())
                colliders_.push_back(static_cast<Collider*>(comp.get()));
            else if (info.hearsTriggers)
                listeners_.push_back(static_cast<Behaviour*>(comp.get()));
        }
        for (Collider* c : colliders_) mirror(*c, listeners_);
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack_.push_back(&(*it)->object());
    }
    // Gone colliders leave unseen bodies; the sweep ends with the last of them (usually at once).
    for (auto it = bodies_.begin(); seenCount_ != bodies_.size() && it != bodies_.end();) {
        if (it->second->seen == generation_) {
            ++it;
            continue;
        }
        leave(*it->second);
        it = bodies_.erase(it);
    }
    walked_ = &world;
    walkedVersion_ = world.structureVersion();
    keepRoom();
}

// The lists of a step hold a body, or a pair of bodies, at most once or twice each. Once there are
// more bodies than they have room for, each is given room for twice as many again at once, so the
// frames that follow a change of the scene's structure allocate nothing, rather than growing list
// by list as bodies and pairs first come and go.
void PhysicsWorld::keepRoom() {
    const std::size_t n = 2 * bodies_.size();
    const auto room = [n](auto& list) {
        if (list.capacity() < n) list.reserve(2 * n);
    };
    room(mirrored_);
    room(changed_);
    room(searching_);
    room(queryStale_);
    room(found_);
    room(next_);
    room(touching_);
    room(entered_);
    room(exited_);
}

void PhysicsWorld::sync(World& world) {
    changed_.clear();
    // Which colliders are live, and what their objects' behaviours hear, changes only with the
    // world's structure; their tags, flags, shapes and placements are looked at every time.
    if (walked_ == &world && walkedVersion_ == world.structureVersion()) {
        for (const Mirrored& m : mirrored_) follow(*m.body, *m.collider, false);
    } else {
        walk(world);
    }
    if (changed_.empty()) return;
    // Only now, with every body's filter answers current, may pairs be sought, and only once all
    // bounds are current, so two bodies that both moved see each other where they are now.
    searching_.clear();
    for (Body* b : changed_) {
        if (!b->inWorld) {
            collisionWorld_->addCollisionObject(&b->object, b->group, b->mask);
            collisionWorld_->updateSingleAabb(&b->object);
            boundsOf(b->object, b->lo, b->hi);
            hearing_->insert(b->hearing, b->object, b->lo, b->hi, b->group & ~kTriggerBit, b->mask);
            b->inWorld = true;
            searching_.push_back(b);
        } else if (updateBounds(*b)) {
            searching_.push_back(b);
        }
    }
    if (searching_.empty()) return;
    for (Body* b : searching_) hearing_->search(b->hearing, *pairs_);
    dropParted();
}

void PhysicsWorld::report(Collider& self, Collider& other, bool enter) {
    targets_.clear();
    for (auto& comp : self.object().components())
        if (comp->isAlive() && comp->classInfo().hearsTriggersWith(other.object().tag()))
            targets_.emplace_back(static_cast<Behaviour*>(comp.get()));
    Ref<Collider> otherRef(&other);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Behaviour* b = targets_[i].get();
        Collider* o = otherRef.get();
        if (!b || !o) return;
        if (!b->enabled()) continue;
        if (enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}

void PhysicsWorld::touched(Body* a, Body* b) {
    Collider* ca = a ? a->collider.get() : nullptr;
    Collider* cb = b ? b->collider.get() : nullptr;
    if (!ca || !cb || (!ca->isTrigger && !cb->isTrigger)) return;
    if (a->order > b->order) {
        std::swap(a, b);
        std::swap(ca, cb);
    }
    found_.push_back({Pair{a->order, b->order}, ca, cb});
}

// The library's narrow phase for one pair, with the two answers that need no contact points
// given first: shapes plainly apart (their bounds, or spheres around them, do not meet: the pair
// search keeps pairs whose boxes, a little larger, overlap), or one plainly inside the other (a
// small thing in a big volume, where the library would work out how deep one sinks into the other).
// Every pair here has a trigger in it, which asks only whether the two touch: two boxes are
// answered by the separating-axis test alone.
void PhysicsWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* a = static_cast<Body*>(o0->getUserPointer());
    auto* b = static_cast<Body*>(o1->getUserPointer());
    if (a && b) {
        if (!TestAabbAgainstAabb2(a->lo, a->hi, b->lo, b->hi)) return;
        const btTransform& ta = o0->getWorldTransform();
        const btTransform& tb = o1->getWorldTransform();
        if ((ta.getOrigin() - tb.getOrigin()).length() > a->solid.bound + b->solid.bound + kTouchSlack)
            return;
        if (a->solid.holds(ta, tb.getOrigin(), b->solid.bound) ||
            b->solid.holds(tb, ta.getOrigin(), a->solid.bound)) {
            static_cast<Dispatcher&>(dispatcher).owner.touched(a, b);
            return;
        }
        if (a->solid.type == BOX_SHAPE_PROXYTYPE && b->solid.type == BOX_SHAPE_PROXYTYPE) {
            if (boxesWithin(ta, a->solid.half, tb, b->solid.half, kTouchSlack))
                static_cast<Dispatcher&>(dispatcher).owner.touched(a, b);
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::step(World& world) {
    sync(world);
    // The bounds of what moved are current already, and so are the pairs the filter words let
    // through. The library's narrow phase fills a contact manifold for each of them (or answers
    // at once, see nearCallback). The manifolds start empty each step: the points they keep from
    // step to step serve bodies that push each other apart, and a trigger's partner passes right
    // through it, so a kept point would go on saying they overlap.
    found_.clear();
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i)
        dispatcher_->getManifoldByIndexInternal(i)->clearManifold();
    dispatcher_->dispatchAllCollisionPairs(pairs_.get(), collisionWorld_->getDispatchInfo(),
                                           dispatcher_.get());
    for (int i = 0, n = dispatcher_->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        bool touches = false;
        for (int p = 0; p < m->getNumContacts() && !touches; ++p)
            touches = m->getContactPoint(p).getDistance() <= kTouchSlack;
        if (touches)
            touched(static_cast<Body*>(m->getBody0()->getUserPointer()),
                    static_cast<Body*>(m->getBody1()->getUserPointer()));
    }
    std::sort(found_.begin(), found_.end());

    // Compare before reporting: behaviours called below may move, create or destroy colliders.
    std::vector<Contact>& entered = entered_;
    std::vector<Contact>& exited = exited_;
    entered.clear();
    exited.clear();
    next_.clear();
    auto was = touching_.begin();
    for (const Found& f : found_) {
        if (!next_.empty() && next_.back().key == f.key) continue;
        for (; was != touching_.end() && was->key < f.key; ++was) {
            const Contact& c = was->contact;
            if (c.a && c.b && c.a->enabled() && c.b->enabled()) exited.push_back(c);
        }
        if (was != touching_.end() && was->key == f.key) {
            next_.push_back(std::move(*was));
            ++was;
        } else {
            next_.push_back({f.key, Contact{f.a, f.b, ++touchesBegun_}});
            entered.push_back(next_.back().contact);
        }
    }
    for (; was != touching_.end(); ++was) {
        const Contact& c = was->contact;
        if (c.a && c.b && c.a->enabled() && c.b->enabled()) exited.push_back(c);
    }
    // What a move swept through that touches neither now nor at the last step: heard as a touch
    // that began and ended since then.
    passes_.clear();
    for (const Touch& p : passed_) {
        const auto before = [](const auto& t, const Pair& key) { return t.key < key; };
        auto now = std::lower_bound(next_.begin(), next_.end(), p.key, before);
        auto then = std::lower_bound(touching_.begin(), touching_.end(), p.key, before);
        if ((now != next_.end() && now->key == p.key) || (then != touching_.end() && then->key == p.key))
            continue;
        bool again = false;
        for (const Contact& c : passes_) again = again || (c.a == p.contact.a && c.b == p.contact.b);
        if (!again && p.contact.a && p.contact.b) passes_.push_back(p.contact);
    }
    passed_.clear();
    touching_.swap(next_);

    // Touches that end together end in the reverse order they began, as nested volumes are left:
    // a camera leaving a bubble within a bubble in one frame leaves the inner one first.
    // Each touch began at its own count, so the order is total (and sorting needs no buffer).
    std::sort(exited.begin(), exited.end(),
              [](const Contact& x, const Contact& y) { return x.since > y.since; });
    for (auto& c : exited) {
        if (c.a && c.b) report(*c.a, *c.b, false);
        if (c.a && c.b) report(*c.b, *c.a, false);
    }
    // Left at the start of the moves, passed on the way, met where they ended.
    for (auto& c : passes_) {
        if (c.a && c.b) report(*c.a, *c.b, true);
        if (c.a && c.b) report(*c.b, *c.a, true);
        if (c.a && c.b) report(*c.a, *c.b, false);
        if (c.a && c.b) report(*c.b, *c.a, false);
    }
    for (auto& c : entered) {
        if (c.a && c.b) report(*c.a, *c.b, true);
        if (c.a && c.b) report(*c.b, *c.a, true);
    }
    entered.clear();
    exited.clear();
    passes_.clear();
}

void PhysicsWorld::sweepTriggers(Body& self, const btConvexShape& capsule,
                                 const std::vector<glm::vec3>& path) {
    // Every trigger along the way, not only the nearest: the sweep is told it has hit nothing yet.
    struct Callback final : btCollisionWorld::ConvexResultCallback {
        explicit Callback(const Body& s) : self(s) {}
        const Body& self;
        std::vector<std::pair<float, Body*>> met;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* body =
                static_cast<Body*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
            const Collider* c = body ? body->collider.get() : nullptr;
            return body != &self && c && c->isTrigger && body->inWorld && hears(self, *body);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
            met.emplace_back(static_cast<float>(result.m_hitFraction),
                             static_cast<Body*>(result.m_hitCollisionObject->getUserPointer()));
            return m_closestHitFraction;
        }
    };
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] == path[i - 1]) continue;
        Callback callback(self);
        btTransform from, to;
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(toBt(path[i - 1]));
        to.setOrigin(toBt(path[i]));
        collisionWorld_->convexSweepTest(&capsule, from, to, callback);
        std::stable_sort(callback.met.begin(), callback.met.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [fraction, other] : callback.met) {
            Body* a = &self;
            Body* b = other;
            if (a->order > b->order) std::swap(a, b);
            passed_.push_back({Pair{a->order, b->order}, Contact{a->collider, b->collider, 0}});
        }
    }
}

bool PhysicsWorld::raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, RaycastHit& hit, bool hitTriggers,
                           const std::function<bool(const Collider&)>& accept) {
    const float length = glm::length(direction);
    if (!(length > 0.f) || !std::isfinite(length) || !(maxDistance > 0.f)) return false;
    sync(world);
    freshenQueries();
    const glm::vec3 dir = direction / length;
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, bool triggers,
                 const std::function<bool(const Collider&)>& a)
            : ClosestRayResultCallback(f, t), hitTriggers(triggers), accept(a) {}
        bool hitTriggers;
        const std::function<bool(const Collider&)>& accept;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            auto* body = static_cast<const Body*>(object->getUserPointer());
            const Collider* c = body ? body->collider.get() : nullptr;
            if (!c || (!hitTriggers && c->isTrigger) || (accept && !accept(*c))) return false;
            // A ray that starts inside a collider does not meet it (a character's ray from its middle).
            return !body->solid.holds(object->getWorldTransform(), m_rayFromWorld, 0.f);
        }
    } callback(from, to, hitTriggers, accept);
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

bool PhysicsWorld::blocksControllers(const btCollisionObject& object) {
    auto* body = static_cast<const Body*>(object.getUserPointer());
    const Collider* c = body ? body->collider.get() : nullptr;
    // The mirror follows the scene at each step; what was switched off since then is already out.
    return c && !c->isTrigger && c->enabled() && c->object().activeInHierarchy();
}

unsigned PhysicsWorld::moveController(World& world, CharacterController& controller, const glm::vec3& motion,
                                      std::vector<ControllerHit>& hits) {
    // Other colliders stand where the last step (or ray cast) saw them; the controller's own
    // body follows its object at once, so a placement from outside is seen before the move.
    auto found = bodies_.find(&controller);
    if (found == bodies_.end() || found->second->collider.get() != &controller || !found->second->inWorld) {
        sync(world);
        found = bodies_.find(&controller);
        if (found == bodies_.end() || !found->second->inWorld) return CollisionNone;
    }
    glm::vec3 center, scale;
    glm::quat rotation;
    placement(controller, center, rotation, scale);
    const CapsuleMover::Settings settings = controller.settings(std::max({scale.x, scale.y, scale.z}));
    if (!found->second->key.matches(controller.shapeName, controller.size, scale, nullptr)) {
        sync(world);  // resized: the mirror makes its capsule again
        found = bodies_.find(&controller);
        if (found == bodies_.end() || !found->second->inWorld) return CollisionNone;
    }
    Body& b = *found->second;
    freshenQueries();
    const glm::vec3 offset = center - controller.object().transform().position();

    contacts_.clear();
    path_.clear();
    const auto& capsule = static_cast<const btConvexShape&>(b.shape.get());
    CapsuleMover mover(*collisionWorld_, b.object, capsule, &PhysicsWorld::blocksControllers, settings);
    const glm::vec3 start = center;
    const unsigned flags = mover.move(center, motion, controller.moveState(), contacts_, path_);
    sweepTriggers(b, capsule, path_);

    btTransform t;
    t.setIdentity();
    t.setOrigin(toBt(center));
    b.object.setWorldTransform(t);
    collisionWorld_->updateSingleAabb(&b.object);
    if (updateBounds(b)) {
        hearing_->search(b.hearing, *pairs_);
        dropParted();
    }
    controller.object().transform().setPosition(center - offset);

    const glm::vec3 moved = center - start;
    const float length = glm::length(moved);
    for (const MoveContact& c : contacts_) {
        auto* other = static_cast<const Body*>(c.object->getUserPointer());
        Collider* collider = other ? other->collider.get() : nullptr;
        if (!collider) continue;
        ControllerHit hit;
        hit.controller = &controller;
        hit.collider = collider;
        hit.point = c.point;
        hit.normal = c.normal;
        hit.moveDirection = length > 0 ? moved / length : glm::vec3(0.f);
        hit.moveLength = length;
        hits.push_back(hit);
    }
    return flags;
}

}  // namespace runtime
