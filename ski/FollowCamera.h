#pragma once
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tarvena {

// Keeps the camera at a fixed offset from its target after every frame, without turning it and
// without smoothing.
class FollowCamera : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Transform> target;
    glm::vec3 offset{0.f};

    void LateUpdate() override;

    template <class V>
    void describe(V& v) {
        v.field("target", target);
        v.field("offset", offset);
    }
};

}  // namespace tarvena
