#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace runtime {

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

glm::mat4 Transform::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition) * glm::mat4_cast(localRotation) *
                  glm::scale(glm::mat4(1.f), localScale);
    return parent_ ? parent_->localToWorld() * m : m;
}

// A point goes up the chain one placement at a time (scale, turn, move): exactly what the
// matrix product does to a point, without building any matrix.
glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition + t->localRotation * (t->localScale * p);
    return p;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 above = parent_ ? parent_->inverseTransformPoint(world) : world;
    return (glm::conjugate(localRotation) * (above - localPosition)) / localScale;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition) : localPosition;
}

glm::quat Transform::rotation() const {
    glm::quat r = localRotation;
    for (const Transform* t = parent_; t; t = t->parent_) r = t->localRotation * r;
    return r;
}

bool Transform::uniformScaleChain(float& scale) const {
    float s = 1.f;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->localScale.x != t->localScale.y || t->localScale.x != t->localScale.z) return false;
        s *= t->localScale.x;
    }
    scale = s;
    return true;
}

void Transform::setPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->inverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Transform::rotateWorld(const glm::vec3& eulerDegrees) {
    // Z, then X, then Y about the world axes, as one combined rotation.
    glm::quat q = glm::angleAxis(glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0)) *
                  glm::angleAxis(glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0)) *
                  glm::angleAxis(glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
    setRotation(glm::normalize(q * rotation()));
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(glm::normalize(q * rotation()));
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
    object().refreshHierarchy();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || (parent && parent->isChildOf(this))) return;
    glm::vec3 pos = position();
    glm::quat rot = rotation();
    glm::vec3 lossy = localScale;
    for (auto* p = parent_; p; p = p->parent_) lossy *= p->localScale;
    bool wasRoot = parent_ == nullptr;
    detach();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (wasRoot != (parent == nullptr)) object().world().rootChanged(object());
    object().refreshHierarchy();
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        glm::vec3 ps(1.f);
        for (auto* p = parent_; p; p = p->parent_) ps *= p->localScale;
        localScale = lossy / ps;
    }
}

}  // namespace runtime
