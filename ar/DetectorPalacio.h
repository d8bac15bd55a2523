#pragma once
#include "ar/TargetHandler.h"
#include "platform/core/AudioSource.h"
#include "platform/core/VideoPlayer.h"

namespace tarvena {

// The palace stamp: its video and narration play while it is found.
class DetectorPalacio : public TargetHandler {
public:
    runtime::Ref<runtime::VideoPlayer> pantalla;
    runtime::Ref<runtime::AudioSource> fuenteSonidoESP, fuenteSonidoENG;
    int idioma = 0;
    bool desactivador = false;

    void Start() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
        v.field("pantalla", pantalla);
        v.field("fuenteSonidoESP", fuenteSonidoESP);
        v.field("fuenteSonidoENG", fuenteSonidoENG);
        v.field("idioma", idioma);
        v.field("desactivador", desactivador);
    }
};

// The astronaut stamp: found and lost change nothing.
class DetectorAstronauta : public TargetHandler {
public:
    void OnTrackableStateChanged(runtime::TargetStatus, runtime::TargetStatus) override {}
    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
    }
};

}  // namespace tarvena
