#pragma once
#include "calendar/DetectorValoresTiempo.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// Relays the page buttons to the calendar whose content is in the scene, looked up on every
// press: "ValoresTiempo(Clone)" and its DetectorValoresTiempo. Without one a press does nothing.
class ValoresTiempo : public runtime::Behaviour {
public:
    runtime::Ref<DetectorValoresTiempo> valoresScript;

    void pasar();
    void retroceder();

    template <class V>
    void describe(V& v) {
        v.field("valoresScript", valoresScript);
        v.method("pasar", &ValoresTiempo::pasar);
        v.method("retroceder", &ValoresTiempo::retroceder);
    }

private:
    DetectorValoresTiempo* calendar();
};

}  // namespace tarvena
