#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tarvena {

// Opens and closes the stamp detail panel it sits on.
class ControlPanelSello : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Animator> anim;

    void Start() override;
    void Mostrar();
    void Ocultar();

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.method("Mostrar", &ControlPanelSello::Mostrar);
        v.method("Ocultar", &ControlPanelSello::Ocultar);
    }
};

}  // namespace tarvena
