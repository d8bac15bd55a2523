#pragma once
#include <cstdint>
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
          localPosition_(other.localPosition_),
          localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& r);
    void setLocalScale(const glm::vec3& s);

    Transform* parent() const { return parent_; }
    using Children = std::vector<Transform*, ObjectAllocator<Transform*>>;
    const Children& children() const { return children_; }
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
    // The world placement, kept from one query to the next until something above changes.
    glm::vec3 position() const {
        refresh();
        return worldPosition_;
    }
    glm::quat rotation() const {
        refresh();
        return worldRotation_;
    }
    // Counts what may have changed the world placement: a reader that keeps the count it last saw
    // knows, by comparing, whether it has to read the placement again.
    std::uint64_t moves() const { return moves_; }
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    // Both at once: what the two setters do one after the other, for callers moving and turning
    // every frame.
    void setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

    // Rotates by Euler angles in degrees, applied as one rotation about the world axes.
    void rotateWorld(const glm::vec3& eulerDegrees);
    // The same with the turn already built by worldTurn, for callers turning by the same angles
    // every frame.
    void rotateWorld(const glm::quat& turn);
    static glm::quat worldTurn(const glm::vec3& eulerDegrees);
    // The world rotation as the Euler angles in degrees that worldTurn would build it from,
    // each in (-180, 180].
    glm::vec3 eulerAngles() const;
    // Turns so that the forward axis (local +Z) points at a world point, with the up axis as
    // close to `worldUp` as that allows. A point on this position, or straight along `worldUp`,
    // gives no direction to turn to: nothing changes.
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp);
    // Moves under a new parent (null: the root); keepWorld keeps the world placement.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform* other) const;

    template <class V>
    void describe(V& v) {
        v.field("position", localPosition_);
        v.field("scale", localScale_);
        invalidate();  // the visitor may have written either
    }

private:
    friend class SceneObject;
    friend class World;
    Transform* parent_ = nullptr;
    Children children_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};

    // World placement, kept until this transform or one above it changes. A stale transform
    // always has a stale subtree, so invalidation stops at the first one already stale.
    mutable glm::vec3 worldPosition_{0.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 scaleProduct_{1.f};  // every local scale up the chain, axis by axis
    mutable float uniformScale_ = 1.f;     // their product while uniformChain_
    mutable bool uniformChain_ = true;
    mutable bool stale_ = true;
    std::uint64_t moves_ = 1;  // see moves(); never 0, which readers may take for "never read"

    void invalidate();
    void refresh() const {
        if (stale_) rebuild();
    }
    void rebuild() const;
    // transformPoint and inverseTransformPoint on an up-to-date cache. They take and give values,
    // so the setters' arithmetic stays in registers.
    glm::vec3 pointFromAbove(glm::vec3 local) const;
    glm::vec3 pointFromWorld(glm::vec3 world) const;
    glm::vec3 walkPointUp(const glm::vec3& local) const;
    glm::vec3 walkPointDown(const glm::vec3& world) const;
    void detach();
    // Its object is being freed, children first: nothing points at this transform any more.
    void forgetLinks() {
        children_.clear();
        parent_ = nullptr;
    }
};

}  // namespace runtime
