#include "platform/physics/CapsuleMover.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace runtime {

namespace {

// Legs of collide and slide per move; a capsule in a corner stops within them.
constexpr int kMaxLegs = 5;
// Rounds of pushing out of an overlap.
constexpr int kMaxRecoveries = 4;
// Motion shorter than this is no motion.
constexpr float kMinMove = 1e-5f;
// How far from halfway a gliding sweep may meet the ground and still count as the same ground,
// as a share of the sweep.
constexpr float kGlideTolerance = 0.05f;

btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// The nearest object in the way of the sweep that the filter lets through, leaving out the
// capsule's own object and surfaces it only grazes or moves away from.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                  CapsuleMover::Filter filter)
        : ClosestConvexResultCallback(from, to), self_(self), filter_(filter), direction_(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &self_ && filter_(*object);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(direction_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject& self_;
    CapsuleMover::Filter filter_;
    btVector3 direction_;
};

// The deepest overlap of the capsule with anything the filter lets through.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& self, CapsuleMover::Filter filter)
        : self_(self), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &self_ && filter_(*object);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const float depth = -point.getDistance();
        if (!(depth > deepest)) return 0;
        // The normal points from the second object to the first: out of the other, when we are first.
        const bool selfFirst = a->getCollisionObject() == &self_;
        deepest = depth;
        normal = toGlm(selfFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
        other = selfFirst ? b->getCollisionObject() : a->getCollisionObject();
        return 0;
    }

    float deepest = 0.f;
    glm::vec3 normal{0.f};
    const btCollisionObject* other = nullptr;

private:
    const btCollisionObject& self_;
    CapsuleMover::Filter filter_;
};

btTransform at(const glm::vec3& p) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(toBt(p));
    return t;
}

// The part of `v` that does not go into the surface.
glm::vec3 along(const glm::vec3& v, const glm::vec3& normal) {
    const float into = glm::dot(v, normal);
    return into < 0 ? v - normal * into : v;
}

// The way over walkable ground of a motion that presses into it: its level part, raised or
// lowered onto the ground's plane. The ground takes the rest, so a character does not slide
// down a slope it can stand on, nor lose pace on one it climbs.
glm::vec3 overGround(const glm::vec3& v, const glm::vec3& normal) {
    if (glm::dot(v, normal) >= 0) return v;
    const glm::vec3 level(v.x, 0.f, v.z);
    return level - glm::vec3(0.f, glm::dot(level, normal) / normal.y, 0.f);
}

}  // namespace

CapsuleMover::CapsuleMover(btCollisionWorld& world, btCollisionObject& self, const btConvexShape& capsule,
                           Filter filter, const Settings& settings)
    : world_(world), self_(self), capsule_(capsule), filter_(filter), settings_(settings) {}

bool CapsuleMover::sweep(const glm::vec3& from, const glm::vec3& to, Hit& hit) const {
    const btVector3 a = toBt(from), b = toBt(to);
    SweepCallback callback(a, b, self_, filter_);
    world_.convexSweepTest(&capsule_, at(from), at(to), callback);
    if (!callback.hasHit()) return false;
    hit.fraction = std::clamp(static_cast<float>(callback.m_closestHitFraction), 0.f, 1.f);
    hit.point = toGlm(callback.m_hitPointWorld);
    const glm::vec3 n = toGlm(callback.m_hitNormalWorld);
    const float length = glm::length(n);
    hit.normal = length > 0 ? n / length : glm::normalize(from - to);
    hit.object = callback.m_hitCollisionObject;
    return true;
}

void CapsuleMover::recover(glm::vec3& center) {
    for (int round = 0; round < kMaxRecoveries; ++round) {
        self_.setWorldTransform(at(center));
        OverlapCallback overlap(self_, filter_);
        world_.contactTest(&self_, overlap);
        if (!overlap.other || !(overlap.deepest > 0) || glm::length(overlap.normal) < 0.5f) return;
        center += overlap.normal * (overlap.deepest + settings_.skin);
    }
}

void CapsuleMover::touched(const glm::vec3& center, const Hit& hit) {
    // Which side met it: below the lower end sphere's centre is the bottom, above the upper one's the top.
    if (hit.point.y <= center.y - settings_.halfHeight)
        flags_ |= CollisionBelow;
    else if (hit.point.y >= center.y + settings_.halfHeight)
        flags_ |= CollisionAbove;
    else
        flags_ |= CollisionSides;
    endedOnGround_ = walkable(hit.normal) && hit.point.y <= center.y - settings_.halfHeight;
    endNormal_ = hit.normal;
    for (const MoveContact& c : *contacts_)
        if (c.object == hit.object) return;
    contacts_->push_back({hit.object, hit.point, hit.normal});
}

glm::vec3 CapsuleMover::glide(glm::vec3& center, const glm::vec3& motion, const glm::vec3& ground) {
    // Resting a skin above the ground, the capsule meets it again halfway along a sweep of twice
    // the way over the ground and twice the skin into it, having gone exactly that way by then.
    const glm::vec3 across = overGround(motion, ground);
    const glm::vec3 sweepBy = 2.f * across - ground * (2.f * settings_.skin);
    Hit hit;
    const bool met = sweep(center, center + sweepBy, hit);
    if (met && std::fabs(hit.fraction - 0.5f) <= kGlideTolerance && walkable(hit.normal)) {
        center += sweepBy * 0.5f;
        touched(center, hit);
        center += hit.normal * settings_.skin;
        path_->push_back(center);
        return glm::vec3(0.f);  // the ground took the rest
    }
    if (met && hit.fraction < 0.5f) {
        // Something in the way before the ground's place: stop there, slide on with what is left.
        center += sweepBy * hit.fraction;
        touched(center, hit);
        center += hit.normal * settings_.skin;
        path_->push_back(center);
        return (1.f - 2.f * hit.fraction) * across;
    }
    // The ground falls away: the way along it is clear, the sinking goes on from there.
    center += sweepBy * 0.5f;
    path_->push_back(center);
    return {0.f, std::min(0.f, motion.y - (across.y - ground.y * settings_.skin)), 0.f};
}

bool CapsuleMover::stepUp(glm::vec3& center, const glm::vec3& across) {
    const glm::vec3 flat(across.x, 0.f, across.z);
    if (glm::length(flat) < kMinMove) return false;
    Hit hit;
    glm::vec3 raised = center + glm::vec3(0.f, settings_.stepOffset, 0.f);
    if (sweep(center, raised, hit))
        raised = center + (raised - center) * hit.fraction - glm::vec3(0.f, settings_.skin, 0.f);
    const float climbed = raised.y - center.y;
    if (climbed <= settings_.skin) return false;
    glm::vec3 ahead = raised + flat;
    if (sweep(raised, ahead, hit)) {
        if (hit.fraction * glm::length(flat) < settings_.skin) return false;  // a wall, not a ledge
        ahead = raised + flat * hit.fraction + hit.normal * settings_.skin;
    }
    const glm::vec3 down = ahead - glm::vec3(0.f, climbed + settings_.skin, 0.f);
    if (!sweep(ahead, down, hit) || !walkable(hit.normal)) return false;
    path_->push_back(raised);
    path_->push_back(ahead);
    center = ahead + (down - ahead) * hit.fraction;
    touched(center, hit);
    center += hit.normal * settings_.skin;
    path_->push_back(center);
    return true;
}

void CapsuleMover::slide(glm::vec3& center, glm::vec3 remaining, bool mayStep) {
    glm::vec3 planes[2];
    int planeCount = 0;
    for (int leg = 0; leg < kMaxLegs && glm::length(remaining) > kMinMove; ++leg) {
        Hit hit;
        if (!sweep(center, center + remaining, hit)) {
            // Still resting on the ground it met when the way went along it, not up from it.
            endedOnGround_ =
                endedOnGround_ && glm::dot(remaining, endNormal_) <= 1e-3f * glm::length(remaining);
            center += remaining;
            path_->push_back(center);
            return;
        }
        center += remaining * hit.fraction;
        touched(center, hit);
        center += hit.normal * settings_.skin;
        path_->push_back(center);
        glm::vec3 left = remaining * (1.f - hit.fraction);

        glm::vec3 n = hit.normal;
        if (walkable(n)) {
            left = overGround(left, n);
        } else {
            // A ledge low enough is stepped onto; otherwise the steep face holds the capsule
            // without lifting it: it slides along the face as if the face stood upright.
            const float lowerEnd = center.y - settings_.halfHeight - settings_.radius;
            if (mayStep && settings_.stepOffset > 0 && hit.point.y - lowerEnd <= settings_.stepOffset) {
                mayStep = false;
                glm::vec3 tried = center;
                if (stepUp(tried, left)) {
                    center = tried;
                    return;
                }
            }
            const glm::vec3 flat(n.x, 0.f, n.z);
            if (along(left, n).y > 0 && glm::length(flat) > 1e-4f) n = glm::normalize(flat);
            left = along(left, n);
        }
        if (planeCount == 1 && glm::dot(left, planes[0]) < 0) {
            // Into the first surface again: along the crease of the two.
            const glm::vec3 crease = glm::cross(planes[0], n);
            const float creaseLength = glm::length(crease);
            left = creaseLength > 1e-4f ? crease * (glm::dot(left, crease) / (creaseLength * creaseLength))
                                        : glm::vec3(0.f);
        } else if (planeCount == 2 && (glm::dot(left, planes[0]) < 0 || glm::dot(left, planes[1]) < 0)) {
            left = glm::vec3(0.f);  // a corner
        }
        if (planeCount < 2) {
            planes[planeCount++] = n;
        } else {
            planes[0] = planes[1];
            planes[1] = n;
        }
        remaining = left;
    }
}

unsigned CapsuleMover::move(glm::vec3& center, const glm::vec3& motion, MoveState& state,
                            std::vector<MoveContact>& contacts, std::vector<glm::vec3>& path) {
    flags_ = CollisionNone;
    contacts_ = &contacts;
    path_ = &path;
    endedOnGround_ = false;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return flags_;

    // Placed from outside since the last move (or never moved): it may overlap something. The
    // way back from the object's placement to the centre may differ from `rest` by a rounding.
    const bool placedFromOutside = !state.placed || glm::length(center - state.rest) > 1e-3f * settings_.skin;
    if (placedFromOutside) recover(center);
    path.push_back(center);

    // Any motion into the ground it rests on glides, however little it presses: a short frame's
    // motion presses in less than the skin, and must go the same way over the ground as a long one.
    glm::vec3 remaining = motion;
    if (!placedFromOutside && state.grounded && glm::dot(motion, state.groundNormal) < 0)
        remaining = glide(center, motion, state.groundNormal);
    slide(center, remaining, true);

    state.placed = true;
    state.rest = center;
    state.grounded = (flags_ & CollisionBelow) && endedOnGround_;
    if (state.grounded) state.groundNormal = endNormal_;
    return flags_;
}

}  // namespace runtime
