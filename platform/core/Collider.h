#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace runtime {

// A collision shape on an object. Triggers report enter and exit; solid colliders stop
// character controllers. Taps on an object reach it through its collider.
class Collider final : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };
    Shape shape = Shape::Box;
    bool isTrigger = false;
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};  // box extents; x is the radius of spheres and capsules, y a capsule's height
    std::string shapeName = "box";

    void setEnabled(bool e) override;

    template <class V>
    void describe(V& v) {
        v.field("shape", shapeName);
        v.field("isTrigger", isTrigger);
        v.field("center", center);
        v.field("size", size);
    }
};

}  // namespace runtime
