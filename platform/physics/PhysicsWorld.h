#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/RaycastHit.h"

class btCollisionWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btBroadphaseInterface;

namespace runtime {

class Collider;
class World;

// The world's colliders mirrored into Bullet's collision world (collision detection only, no
// dynamics). Each frame the mirror follows the scene, and pairs that touch with at least one
// trigger among them are reported to the behaviours of both objects as they begin and end.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Makes a physics world the frame's physics step of `world`; it lives as long as that step.
    static std::shared_ptr<PhysicsWorld> install(World& world);

    // Follows the scene, then reports trigger enter and exit since the last step.
    void step(World& world);
    // Brings the mirror up to date with the scene without reporting anything.
    void sync(World& world);
    // The nearest enabled collider along the ray within maxDistance (triggers included unless told).
    bool raycast(World& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, bool hitTriggers = true);

    std::size_t colliderCount() const { return bodies_.size(); }

private:
    struct Body;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btCollisionWorld> collisionWorld_;
    std::map<const Collider*, std::unique_ptr<Body>> bodies_;
    std::uint64_t generation_ = 0;
    std::uint64_t nextOrder_ = 0;
    using Pair = std::pair<std::uint64_t, std::uint64_t>;
    struct Contact {
        Ref<Collider> a, b;
    };
    std::map<Pair, Contact> touching_;

    void mirror(Collider& c);
    void drop(const Collider* c);
};

}  // namespace runtime
