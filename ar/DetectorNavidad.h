#pragma once
#include <memory>

#include "ar/TargetHandler.h"
#include "calendar/DetectorValoresTiempo.h"
#include "platform/core/AudioSource.h"

namespace tarvena {

// The Christmas stamp: each sighting shows the Christmas model and plays the soundtrack over
// whatever is still sounding; losing the stamp stops every sound of the soundtrack's source.
class DetectorNavidad : public TargetHandler {
public:
    runtime::Ref<runtime::AudioSource> fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> bandaSonora;
    runtime::Ref<DetectorValoresTiempo> scriptCalendario;
    runtime::Ref<runtime::SceneObject> modelo;

    void Start() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
        v.field("fuenteSonido", fuenteSonido);
        v.field("bandaSonora", bandaSonora);
        v.field("scriptCalendario", scriptCalendario);
        v.field("modelo", modelo);
    }

private:
    void findModel();
};

}  // namespace tarvena
