#pragma once
#include <glm/vec3.hpp>

namespace runtime {

class Collider;

// The nearest collider a ray met, where, and the surface's normal there.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
};

}  // namespace runtime
