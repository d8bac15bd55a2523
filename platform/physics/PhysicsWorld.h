#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/ObjectMemory.h"
#include "platform/core/Ref.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btBroadphaseInterface;
class btNullPairCache;
class btHashedOverlappingPairCache;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace runtime {

class Behaviour;
class CharacterController;
class Collider;
class Component;
struct ClassInfo;
class HearingIndex;
struct ControllerHit;
class SceneObject;
class World;

// The world's colliders mirrored into Bullet's collision world (collision detection only, no
// dynamics). Each frame the mirror follows the scene, and pairs that touch with at least one
// trigger among them are reported to the behaviours of both objects as they begin and end.
// Only pairs somebody hears are tested: each body's broadphase filter words say whether it is a
// trigger, its tag, and the tags its object's behaviours hear (every tag, or their `triggerTags`),
// so a pair of solids, or a pair where neither object listens to the other, never becomes a
// broadphase pair, and the pair search (HearingIndex) never even looks at such a pair. The
// collision world's own broadphase serves rays and sweeps only. Bullet's objects live across
// frames, only colliders that moved have their bounds updated, and Bullet's own narrow phase
// decides which pairs touch.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Makes a physics world the frame's physics step of `world` and the one its behaviours ask
    // (world.service<PhysicsWorld>()); it lives as long as the world.
    static std::shared_ptr<PhysicsWorld> install(World& world);

    // Follows the scene, then reports trigger enter and exit since the last step.
    void step(World& world);
    // Brings the mirror up to date with the scene without reporting anything.
    void sync(World& world);
    // The nearest enabled collider along the ray within maxDistance (triggers included unless told),
    // of those `accept` takes when given. A ray that starts inside a box, sphere or capsule does not
    // meet it.
    bool raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, bool hitTriggers = true,
                 const std::function<bool(const Collider&)>& accept = {});
    // Moves a character controller through the solid colliders (see CapsuleMover); the colliders
    // it met go to `hits`, once each. Returns the move's CollisionFlags. The triggers its capsule
    // passed through on the way are heard at the next step even when it overlaps them neither
    // then nor at the last step (a long frame's move through a thin gate): enter, then exit.
    unsigned moveController(World& world, CharacterController& controller, const glm::vec3& motion,
                            std::vector<ControllerHit>& hits);

    std::size_t colliderCount() const { return bodies_.size(); }

private:
    struct Body;
    struct PairFilter;
    struct Dispatcher;
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    struct Contact {
        Ref<Collider> a, b;
        std::uint64_t since = 0;  // the how-many-th touch to begin in this world
    };
    struct Touch {
        Pair key;
        Contact contact;
    };
    struct Found {
        Pair key;
        Collider* a;
        Collider* b;
        bool operator<(const Found& o) const { return key < o.key; }
    };

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btNullPairCache> noPairs_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;  // for rays and sweeps; it seeks no pairs
    std::unique_ptr<btCollisionWorld> collisionWorld_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btHashedOverlappingPairCache> pairs_;  // the pairs somebody hears, bounds overlapping
    std::unique_ptr<HearingIndex> hearing_;
    // A collider's body comes and goes with it (a thrown stamp's, every few seconds): bodies, their
    // places in this map and their lists live in recycled object memory.
    std::unordered_map<const Collider*, std::unique_ptr<Body>, std::hash<const Collider*>,
                       std::equal_to<const Collider*>,
                       ObjectAllocator<std::pair<const Collider* const, std::unique_ptr<Body>>>>
        bodies_;
    std::uint64_t generation_ = 0;
    std::uint64_t touchesBegun_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Touch> touching_;  // sorted by key
    // Pairs of a controller and a trigger its moves swept through since the last step, in the
    // order met.
    std::vector<Touch> passed_;

    // Scratch kept between frames so a step allocates nothing in the usual case.
    std::vector<SceneObject*> stack_;
    std::vector<Collider*> colliders_;
    std::vector<Behaviour*> listeners_;
    std::vector<Body*> changed_;
    std::vector<Body*> searching_;
    // The colliders the last walk of the scene found, in its order, and the world's structure then:
    // while that stays, a sync follows them without walking the scene again.
    struct Mirrored {
        Body* body;
        Collider* collider;
    };
    std::vector<Mirrored> mirrored_;
    const World* walked_ = nullptr;
    std::uint64_t walkedVersion_ = 0;
    std::vector<Contact> entered_, exited_;
    std::vector<Ref<Behaviour>> targets_;
    std::vector<Body*> queryStale_;  // moved since the collision world's bounds were last brought up
    std::size_t seenCount_ = 0;
    std::vector<Found> found_;
    std::vector<Touch> next_;
    std::vector<MoveContact> contacts_;
    std::vector<glm::vec3> path_;
    std::vector<Contact> passes_;

    static bool blocksControllers(const btCollisionObject& object);
    void mirror(Collider& c, const std::vector<Behaviour*>& listeners);
    void keepRoom();
    // Brings a body to its collider's tag, trigger flag, shape and placement.
    void follow(Body& b, Collider& c, bool reinsert);
    void walk(World& world);
    void report(Collider& self, Collider& other, bool enter);
    // True when the body left its box in the pair search, which must then look for its pairs again.
    bool updateBounds(Body& b);
    // Brings the collision world's bounds up to date for a ray or a sweep.
    void freshenQueries();
    // Takes a body out of the collision world, the pair search and every pair.
    void leave(Body& b);
    // Drops the pairs whose bounds no longer overlap.
    void dropParted();
    // The tags met so far, in the order of their bits in the broadphase's filter words.
    std::vector<std::string> tagBits_;
    int tagBit(const std::string& tag);
    // A pair found touching this step.
    void touched(Body* a, Body* b);
    // Notes the triggers a capsule's sweep along `path` meets, for the next step.
    void sweepTriggers(Body& self, const btConvexShape& capsule, const std::vector<glm::vec3>& path);
    // Whether either body of a pair hears the other, as the pair search asks.
    static bool hears(const Body& a, const Body& b);
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

}  // namespace runtime
