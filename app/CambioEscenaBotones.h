#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Scene changes bound to buttons.
class CambioEscenaBotones : public runtime::Behaviour {
public:
    void IrAEscena(int escena);
    // Shows the first-run tutorial again: "Inicio" back to 0, then the main AR scene.
    void TutorialInicio();

    template <class V>
    void describe(V& v) {
        v.method("IrAEscena", &CambioEscenaBotones::IrAEscena);
        v.method("TutorialInicio", &CambioEscenaBotones::TutorialInicio);
    }
};

}  // namespace tarvena
