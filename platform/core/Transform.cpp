#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace runtime {

inline glm::vec3 Transform::pointFromAbove(glm::vec3 local) const {
    return uniformChain_ ? worldPosition_ + worldRotation_ * (uniformScale_ * local) : walkPointUp(local);
}

inline glm::vec3 Transform::pointFromWorld(glm::vec3 world) const {
    return uniformChain_ ? (glm::conjugate(worldRotation_) * (world - worldPosition_)) / uniformScale_
                         : walkPointDown(world);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// A transform up to date stays so when only its own position or turn changes: that part is
// brought up to date at once from the parent (up to date too) and only the subtree goes stale.
// Set in world space, the world placement is kept as given rather than rebuilt from the local one
// just derived from it: what was set is what is read back.
void Transform::setLocalPosition(const glm::vec3& p) {
    ++moves_;
    localPosition_ = p;
    if (stale_) return;
    worldPosition_ = parent_ ? parent_->pointFromAbove(p) : p;
    for (auto* c : children_) c->invalidate();
}

void Transform::setLocalRotation(const glm::quat& r) {
    ++moves_;
    localRotation_ = r;
    if (stale_) return;
    worldRotation_ = parent_ ? parent_->worldRotation_ * r : r;
    for (auto* c : children_) c->invalidate();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    invalidate();
}

void Transform::invalidate() {
    if (stale_) return;
    stale_ = true;
    ++moves_;
    for (auto* c : children_) c->invalidate();
}

// Built from the parent's placement, so every query is one step instead of a walk to the root.
void Transform::rebuild() const {
    const bool uniform = localScale_.x == localScale_.y && localScale_.x == localScale_.z;
    if (const Transform* p = parent_) {
        p->refresh();
        worldPosition_ = p->pointFromAbove(localPosition_);
        worldRotation_ = p->worldRotation_ * localRotation_;
        scaleProduct_ = p->scaleProduct_ * localScale_;
        uniformChain_ = p->uniformChain_ && uniform;
        uniformScale_ = p->uniformScale_ * localScale_.x;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        scaleProduct_ = localScale_;
        uniformChain_ = uniform;
        uniformScale_ = localScale_.x;
    }
    stale_ = false;
}

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

// A point goes up the chain one placement at a time (scale, turn, move): exactly what the
// matrix product does to a point, without building any matrix. Needed where an uneven scale
// above a turn shears, which no single turn and scale can express.
glm::vec3 Transform::walkPointUp(const glm::vec3& local) const {
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
    return p;
}

glm::vec3 Transform::walkPointDown(const glm::vec3& world) const {
    const glm::vec3 above = parent_ ? parent_->walkPointDown(world) : world;
    return (glm::conjugate(localRotation_) * (above - localPosition_)) / localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    refresh();
    return pointFromAbove(local);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    refresh();
    return pointFromWorld(world);
}

bool Transform::uniformScaleChain(float& scale) const {
    refresh();
    if (!uniformChain_) return false;
    scale = uniformScale_;
    return true;
}

void Transform::setPosition(const glm::vec3& world) {
    ++moves_;
    if (parent_) parent_->refresh();
    localPosition_ = parent_ ? parent_->pointFromWorld(world) : world;
    if (stale_) return;
    worldPosition_ = world;
    for (auto* c : children_) c->invalidate();
}

void Transform::setRotation(const glm::quat& world) {
    ++moves_;
    if (parent_) parent_->refresh();
    localRotation_ = parent_ ? glm::inverse(parent_->worldRotation_) * world : world;
    if (stale_) return;
    worldRotation_ = world;
    for (auto* c : children_) c->invalidate();
}

void Transform::setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation) {
    ++moves_;
    if (parent_) {
        parent_->refresh();
        localPosition_ = parent_->pointFromWorld(world);
        localRotation_ = glm::inverse(parent_->worldRotation_) * rotation;
    } else {
        localPosition_ = world;
        localRotation_ = rotation;
    }
    if (stale_) return;
    worldPosition_ = world;
    worldRotation_ = rotation;
    for (auto* c : children_) c->invalidate();
}

glm::quat Transform::worldTurn(const glm::vec3& eulerDegrees) {
    // Z, then X, then Y about the world axes, as one combined rotation.
    return glm::angleAxis(glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
}

glm::vec3 Transform::eulerAngles() const {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), y, x, z);
    auto degrees = [](float radians) {
        float d = glm::degrees(radians);
        return d <= -180.f ? d + 360.f : d;
    };
    return {degrees(x), degrees(y), degrees(z)};
}

void Transform::rotateWorld(const glm::vec3& eulerDegrees) {
    rotateWorld(worldTurn(eulerDegrees));
}

void Transform::rotateWorld(const glm::quat& turn) {
    setRotation(glm::normalize(turn * rotation()));
}

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    const glm::vec3 direction = worldPoint - position();
    const float length = glm::length(direction);
    if (length < 1e-6f) return;
    const glm::vec3 forward = direction / length;
    if (glm::length(glm::cross(forward, glm::normalize(worldUp))) < 1e-6f) return;
    // The left-handed form maps local +Z onto `forward`, X to up × forward, Y to forward × X.
    setRotation(glm::quatLookAtLH(forward, glm::normalize(worldUp)));
}

bool Transform::isChildOf(const Transform* other) const {
    for (auto* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::detach() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
    invalidate();
    object().refreshHierarchy();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || (parent && parent->isChildOf(this))) return;
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    const glm::vec3 lossy = scaleProduct_;
    bool wasRoot = parent_ == nullptr;
    detach();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    invalidate();
    if (wasRoot != (parent == nullptr)) object().world().rootChanged(object());
    object().refreshHierarchy();
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        glm::vec3 above(1.f);
        if (parent_) {
            parent_->refresh();
            above = parent_->scaleProduct_;
        }
        setLocalScale(lossy / above);
    }
}

}  // namespace runtime
