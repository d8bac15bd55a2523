/*
 * Keeps the collider fields in line with the controller's dimensions, turns those dimensions into
 * mover settings, and carries a move through to the hit callbacks. The physics world resolves the
 * motion and calls settings() on the way, which refreshes the shape first. move() then stores the
 * flags that isGrounded() reads and tells the object's behaviours of each hit.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/PhysicsWorld.h"

namespace runtime {

namespace {
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

CharacterController::CharacterController() {
    upright_ = true;
    shape();
}

void CharacterController::shape() {
    shapeName = "capsule";
    isTrigger = false;
    size = {radius, height, radius};
}

CapsuleMover::Settings CharacterController::settings(float scale) {
    shape();
    CapsuleMover::Settings s;
    scale = std::fabs(finiteOr(scale, 1.f));
    s.radius = std::max(std::fabs(finiteOr(radius, 0.5f)), 1e-4f) * scale;
    // The cap comes off half the height: height 2, radius 0.5 and scale 1 give 1 - 0.5 = 0.5. A
    // height below the diameter gives 0, a ball.
    s.halfHeight = std::max(0.f, std::fabs(finiteOr(height, 2.f)) * scale / 2 - s.radius);
    s.skin = std::clamp(finiteOr(skinWidth, 0.02f), 1e-4f, s.radius) * scale;
    s.stepOffset = std::max(0.f, finiteOr(stepOffset, 0.f)) * scale;
    // Stopping at 89 degrees keeps the cosine above zero, so a vertical wall, whose normal has y
    // 0, is never walkable.
    s.minWalkableNormalY = std::cos(glm::radians(std::clamp(finiteOr(slopeLimit, 45.f), 0.f, 89.f)));
    return s;
}

void CharacterController::inspect(std::vector<TraceField>& fields) const {
    fields.push_back({"grounded", isGrounded()});
}

unsigned CharacterController::move(const glm::vec3& motion) {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics || !enabled() || !object().activeInHierarchy()) return flags_ = CollisionNone;
    std::vector<ControllerHit> hits;
    flags_ = physics->moveController(world(), *this, motion, hits);
    if (hits.empty()) return flags_;

    // Behaviours may destroy or disable anything while they hear of a hit, this controller included.
    Ref<CharacterController> self(this);
    std::vector<Ref<Behaviour>> listeners;
    for (auto& c : object().components())
        if (c->classInfo().handlesControllerHits && c->isAlive())
            listeners.emplace_back(static_cast<Behaviour*>(c.get()));
    std::vector<Ref<Collider>> colliders;
    for (auto& h : hits) colliders.emplace_back(h.collider);
    // Copied because a callback may destroy this controller, or move it again and overwrite
    // flags_.
    const unsigned flags = flags_;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        for (auto& l : listeners) {
            if (!self) return flags;
            Behaviour* b = l.get();
            Collider* other = colliders[i].get();
            // A collider destroyed by an earlier callback ends its own hit only; the next hit
            // still goes out.
            if (!other) break;
            if (!b || !b->enabled()) continue;
            hits[i].controller = this;
            hits[i].collider = other;
            b->OnControllerColliderHit(hits[i]);
        }
    }
    return flags;
}

}  // namespace runtime
