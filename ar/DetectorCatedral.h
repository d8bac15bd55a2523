#pragma once
#include "app/ControlIdiomas.h"
#include "ar/TargetHandler.h"
#include "calendar/DetectorValoresTiempo.h"

namespace tarvena {

// The cathedral stamp with content in the scene: drives `accion` and the cathedral narration.
class DetectorCatedral : public TargetHandler {
public:
    runtime::Ref<ControlIdiomas> scriptAudio;
    runtime::Ref<DetectorValoresTiempo> scriptCalendario;

    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
        v.field("scriptAudio", scriptAudio);
        v.field("scriptCalendario", scriptCalendario);
    }
};

}  // namespace tarvena
