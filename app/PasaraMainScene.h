#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"

namespace tarvena {

// The start scene: asks for the camera, then goes on to the main AR scene 0.2 s later either way.
class PasaraMainScene : public runtime::Behaviour {
public:
    runtime::TimeCounter contador;

    void Start() override;
    void Update() override;

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
