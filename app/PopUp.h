#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// The rating prompt of the main AR scene: shown from the third counted session on, until the
// user has once been sent to the store.
class PopUp : public runtime::Behaviour {
public:
    int numSesiones = 0;
    int valorado = 0;
    runtime::Ref<runtime::Animator> anim;

    void Start() override;
    void EnviarStore();
    void Saltar();

    template <class V>
    void describe(V& v) {
        v.field("numSesiones", numSesiones);
        v.field("valorado", valorado);
        v.field("anim", anim);
        v.method("EnviarStore", &PopUp::EnviarStore);
        v.method("Saltar", &PopUp::Saltar);
    }

private:
    void show(bool shown);
};

}  // namespace tarvena
