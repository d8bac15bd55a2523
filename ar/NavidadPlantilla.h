#pragma once
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// The Christmas model's own music: a piano piece from the app's packaged clips, played when the
// model first comes to life.
class NavidadPlantilla : public runtime::Behaviour {
public:
    runtime::Ref<runtime::AudioSource> audioSource;

    void Awake() override;
    void Start() override;

    template <class V>
    void describe(V& v) {
        v.field("audioSource", audioSource);
    }
};

}  // namespace tarvena
