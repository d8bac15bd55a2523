/*
 * Builds a Bullet triangle shape directly over a mesh's own vertex and index arrays, adds a
 * scaling wrapper when the scale is not one, and records how far the scaled mesh extends. Each
 * layer points into the one before it, so the mesh, the array view and the tree must all live as
 * long as the shape that is handed out.
 */
#include "platform/physics/TriangleMeshShape.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <glm/geometric.hpp>

namespace runtime {

TriangleMeshShape::TriangleMeshShape(std::shared_ptr<const Mesh> mesh, const glm::vec3& scale)
    : mesh_(std::move(mesh)) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "vertices are read in place as three floats");
    // The library reads through non-const pointers but never writes through them here.
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh_->triangles.size() / 3), const_cast<int*>(mesh_->triangles.data()),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh_->vertices.size()),
        const_cast<btScalar*>(&mesh_->vertices.front().x), static_cast<int>(sizeof(glm::vec3)));
    tree_ = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
    if (scale != glm::vec3(1.f))
        scaled_ =
            std::make_unique<btScaledBvhTriangleMeshShape>(tree_.get(), btVector3(scale.x, scale.y, scale.z));
    // Measured on scaled vertices: the point (3, 4, 0) at a scale of 2 on each axis gives 10, not
    // 5.
    for (const glm::vec3& v : mesh_->vertices) reach_ = std::max(reach_, glm::length(v * scale));
}

TriangleMeshShape::~TriangleMeshShape() = default;

btCollisionShape& TriangleMeshShape::shape() {
    if (scaled_) return *scaled_;
    return *tree_;
}

}  // namespace runtime
