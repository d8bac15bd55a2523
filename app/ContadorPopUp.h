#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Counts the app's sessions under "Sesiones". It sits in the start scene, which every run
// passes through once.
class ContadorPopUp : public runtime::Behaviour {
public:
    int numSesiones = 0;

    void Start() override;

    template <class V>
    void describe(V& v) {
        v.field("numSesiones", numSesiones);
    }
};

}  // namespace tarvena
