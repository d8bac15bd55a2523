#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Keeps its object facing the AR camera, upright.
class LookAtMirtel : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> target;

    void Start() override;
    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("target", target);
    }
};

}  // namespace tarvena
