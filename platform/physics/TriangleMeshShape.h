#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/Resources.h"

class btBvhTriangleMeshShape;
class btCollisionShape;
class btScaledBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace runtime {

// A mesh resource's triangles as the collision library takes them: read in place (the mesh is
// shared, never copied) under a bounding volume tree, and scaled when the object is.
class TriangleMeshShape {
public:
    // The mesh must hold at least one triangle.
    TriangleMeshShape(std::shared_ptr<const Mesh> mesh, const glm::vec3& scale);
    ~TriangleMeshShape();
    TriangleMeshShape(const TriangleMeshShape&) = delete;
    TriangleMeshShape& operator=(const TriangleMeshShape&) = delete;

    btCollisionShape& shape();
    // The farthest any of its points lies from the object's origin.
    float reach() const { return reach_; }

private:
    std::shared_ptr<const Mesh> mesh_;
    std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    std::unique_ptr<btBvhTriangleMeshShape> tree_;
    std::unique_ptr<btScaledBvhTriangleMeshShape> scaled_;
    float reach_ = 0.f;
};

}  // namespace runtime
