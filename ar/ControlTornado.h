#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ParticleSystem.h"

namespace tarvena {

// Plays the particle tornado once per period of `accion` and stops it while the flag is false.
class ControlTornado : public runtime::Behaviour {
public:
    runtime::Ref<runtime::ParticleSystem> tornado;
    bool conf = false;

    void Start() override;
    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("tornado", tornado);
        v.field("conf", conf);
    }
};

}  // namespace tarvena
