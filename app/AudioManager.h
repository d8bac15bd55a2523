#pragma once
#include <memory>

#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// Holds a narration source and its two clips; the experiences play through it.
class AudioManager : public runtime::Behaviour {
public:
    runtime::Ref<runtime::AudioSource> fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> audioEspanyol;
    std::shared_ptr<const runtime::AudioClip> audioIngles;
    int idioma = 0;

    template <class V>
    void describe(V& v) {
        v.field("fuenteSonido", fuenteSonido);
        v.field("audioEspanyol", audioEspanyol);
        v.field("audioIngles", audioIngles);
        v.field("idioma", idioma);
    }
};

}  // namespace tarvena
