#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"

namespace tarvena {

// Raises the cathedral 5 s after `accion` turns true; hides it whenever the flag is false.
class AparicionCatedral : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Animator> anim;
    runtime::TimeCounter contador;

    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
    }
};

}  // namespace tarvena
