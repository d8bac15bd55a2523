#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/physics/CapsuleMover.h"

namespace runtime {

// An upright capsule that a behaviour moves by displacements: the move resolves collisions
// with the scene's solid colliders (slides along the ground, steps over low ledges, stops at
// obstacles) and tells the object's behaviours of every collider it met, once per move. It is
// a capsule collider to everything else (triggers hear it, taps reach it).
class CharacterController final : public Collider {
public:
    CharacterController();

    float height = 2.f;  // caps included
    float radius = 0.5f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.f;  // degrees, below 90; steeper ground is a wall
    float skinWidth = 0.02f;  // the gap kept to what the capsule rests against

    // Moves by `motion` (world units) with collisions; non-finite motion is ignored. Without
    // a physics world, or while disabled or inactive, it does not move.
    unsigned move(const glm::vec3& motion);
    // What the last move met.
    unsigned collisionFlags() const { return flags_; }
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    void inspect(std::vector<TraceField>& fields) const override;

    template <class V>
    void describe(V& v) {
        v.field("center", center);
        v.field("height", height);
        v.field("radius", radius);
        v.field("stepOffset", stepOffset);
        v.field("slopeLimit", slopeLimit);
        v.field("skinWidth", skinWidth);
        shape();  // the visitor may have written any of them
    }

    // Kept by the physics world between moves.
    MoveState& moveState() { return state_; }
    // The collider's capsule and the mover's settings, brought in line with the fields.
    CapsuleMover::Settings settings(float scale);

private:
    unsigned flags_ = CollisionNone;
    MoveState state_;
    void shape();
};

}  // namespace runtime
