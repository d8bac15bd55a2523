#pragma once
#include <glm/vec3.hpp>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btConvexShape;

namespace runtime {

// Which sides of the capsule met something in a move.
enum CollisionFlags : unsigned {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

// What a mover remembers of a capsule between moves.
struct MoveState {
    bool placed = false;    // moved at least once; `rest` holds where it stopped
    glm::vec3 rest{0.f};    // the centre where the last move left it
    bool grounded = false;  // the last move ended resting on walkable ground
    glm::vec3 groundNormal{0.f, 1.f, 0.f};
};

// One collider met during a move: where, and the surface's normal there.
struct MoveContact {
    const btCollisionObject* object = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
};

// Moves an upright capsule through the collision world by collide and slide: each leg is one
// of the library's convex sweeps, the capsule stops a skin short of what it meets and goes on
// along that surface, steps up ledges no higher than the step offset, and never climbs a slope
// steeper than the limit. A capsule found overlapping something (placed there from outside) is
// first pushed out with the library's contact test.
//
// On ground that goes on as it was, a move takes a single sweep: the capsule glides along the
// ground it stood on, swept a little into it, so that the sweep's own hit both proves the ground
// still there and holds the capsule a skin above it.
class CapsuleMover {
public:
    struct Settings {
        float radius = 0.5f;
        float halfHeight = 0.5f;  // centre to the centre of either end sphere
        float skin = 0.02f;
        float stepOffset = 0.3f;
        float minWalkableNormalY = 0.7071f;
    };
    // Whether the capsule collides with that object (the caller's filter: live solid colliders).
    using Filter = bool (*)(const btCollisionObject& object);

    CapsuleMover(btCollisionWorld& world, btCollisionObject& self, const btConvexShape& capsule,
                 Filter filter, const Settings& settings);

    // Moves the centre by `motion`; adds each object met to `contacts` once, in the order met.
    // The centre's way, from where the move began, goes to `path` corner by corner, so that what
    // lies along it can be found.
    unsigned move(glm::vec3& center, const glm::vec3& motion, MoveState& state,
                  std::vector<MoveContact>& contacts, std::vector<glm::vec3>& path);

private:
    struct Hit {
        float fraction = 1.f;
        glm::vec3 point{0.f};
        glm::vec3 normal{0.f};
        const btCollisionObject* object = nullptr;
    };

    btCollisionWorld& world_;
    btCollisionObject& self_;
    const btConvexShape& capsule_;
    Filter filter_;
    Settings settings_;
    unsigned flags_ = CollisionNone;
    std::vector<MoveContact>* contacts_ = nullptr;
    std::vector<glm::vec3>* path_ = nullptr;
    bool endedOnGround_ = false;
    glm::vec3 endNormal_{0.f, 1.f, 0.f};

    bool sweep(const glm::vec3& from, const glm::vec3& to, Hit& hit) const;
    void recover(glm::vec3& center);
    void touched(const glm::vec3& center, const Hit& hit);
    bool walkable(const glm::vec3& normal) const { return normal.y >= settings_.minWalkableNormalY; }
    // The first sweep on ground that goes on; the motion still to make afterwards.
    glm::vec3 glide(glm::vec3& center, const glm::vec3& motion, const glm::vec3& groundNormal);
    void slide(glm::vec3& center, glm::vec3 remaining, bool mayStep);
    bool stepUp(glm::vec3& center, const glm::vec3& across);
};

}  // namespace runtime
