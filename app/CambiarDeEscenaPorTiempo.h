#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Loads a scene once `tiempoCambio` seconds of scaled time have passed.
class CambiarDeEscenaPorTiempo : public runtime::Behaviour {
public:
    float contador = 0.f;
    float tiempoCambio = 0.f;
    int escena = 0;

    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("contador", contador);
        v.field("tiempoCambio", tiempoCambio);
        v.field("escena", escena);
    }
};

}  // namespace tarvena
