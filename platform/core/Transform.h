#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace runtime {

// Placement of a scene object: local position, rotation and scale under an ordered parent.
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other)
        : Component(other),
          localPosition(other.localPosition),
          localRotation(other.localRotation),
          localScale(other.localScale) {}

    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    std::size_t childCount() const { return children_.size(); }
    int siblingIndex() const;
    void setSiblingIndex(int index);

    glm::mat4 localToWorld() const;
    // A point in this transform's local space, in world space, and back.
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    // True when every scale from here to the root is the same on all three axes; `scale` is
    // then their product, the world scale of this transform on every axis (up to its sign).
    bool uniformScaleChain(float& scale) const;
    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    void setLocalScale(const glm::vec3& s) { localScale = s; }

    // Rotates by Euler angles in degrees, applied as one rotation about the world axes.
    void rotateWorld(const glm::vec3& eulerDegrees);
    // Rotates around a world point and axis by degrees, moving and turning the object.
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    // Moves under a new parent (null: the root); keepWorld keeps the world placement.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform* other) const;

    template <class V>
    void describe(V& v) {
        v.field("position", localPosition);
        v.field("scale", localScale);
    }

private:
    friend class SceneObject;
    friend class World;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    void detach();
};

}  // namespace runtime
