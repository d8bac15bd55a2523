#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// The calendar stamp's handler. Other handlers reset its run by clearing its two latches.
class DetectorValoresTiempo : public runtime::Behaviour {
public:
    bool primeraVez = false;
    bool desactivador = false;

    template <class V>
    void describe(V& v) {
        v.field("primeraVez", primeraVez);
        v.field("desactivador", desactivador);
    }
};

}  // namespace tarvena
