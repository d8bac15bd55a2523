#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"

namespace tarvena {

// Loads a scene once `tiempoCambio` seconds of scaled time have passed.
class CambiarDeEscenaPorTiempo : public runtime::Behaviour {
public:
    runtime::TimeCounter contador;
    float tiempoCambio = 0.f;
    int escena = 0;

    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("tiempoCambio", tiempoCambio);
        v.field("escena", escena);
    }
};

}  // namespace tarvena
