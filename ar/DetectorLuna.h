#pragma once
#include "ar/TargetHandler.h"
#include "calendar/DetectorValoresTiempo.h"

namespace tarvena {

// The moon stamp with content in the scene: drives `accionLuna`.
class DetectorLuna : public TargetHandler {
public:
    runtime::Ref<DetectorValoresTiempo> scriptCalendario;

    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
        v.field("scriptCalendario", scriptCalendario);
    }
};

}  // namespace tarvena
