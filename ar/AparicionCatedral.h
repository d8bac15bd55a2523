#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// Raises the cathedral 5 s after `accion` turns true; hides it whenever the flag is false.
class AparicionCatedral : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Animator> anim;
    float contador = 0.f;

    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.field("contador", contador);
    }
};

}  // namespace tarvena
