#pragma once
#include <glm/vec3.hpp>

namespace runtime {

class CharacterController;
class Collider;

// A collider that a character controller met while moving, as its object's behaviours hear of
// it (OnControllerColliderHit). The pointers hold for the call only.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    glm::vec3 moveDirection{0.f};  // of the whole move
    float moveLength = 0.f;
};

}  // namespace runtime
