#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Resources.h"

namespace runtime {

// A collision shape on an object. Triggers report enter and exit; solid colliders stop
// character controllers. Taps on an object reach it through its collider.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };
    Shape shape = Shape::Box;
    bool isTrigger = false;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};  // box extents; x is the radius of spheres and capsules, y a capsule's height
    std::string shapeName = "box";
    // The triangles of a "mesh" collider; one without them collides as its box.
    std::shared_ptr<const Mesh> mesh;

    void setEnabled(bool e) override;
    // A character controller's capsule stands upright whatever its object's turn.
    bool upright() const { return upright_; }

    template <class V>
    void describe(V& v) {
        v.field("shape", shapeName);
        v.field("isTrigger", isTrigger);
        v.field("center", center);
        v.field("size", size);
        v.field("mesh", mesh);
    }

protected:
    bool upright_ = false;
};

}  // namespace runtime
