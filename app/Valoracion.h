#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// The rating screen (reached from the side menu): its store button opens the app's page in
// the phone's store; its skip button goes back to the main AR scene.
class Valoracion : public runtime::Behaviour {
public:
    void EnviarStore();
    void Saltar();

    template <class V>
    void describe(V& v) {
        v.method("EnviarStore", &Valoracion::EnviarStore);
        v.method("Saltar", &Valoracion::Saltar);
    }
};

}  // namespace tarvena
