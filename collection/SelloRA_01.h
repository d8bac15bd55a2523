#pragma once
#include <memory>

#include "collection/MissingContent.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// A stamp in the AR content that sounds when tapped, from the start each time.
class SelloRA_01 : public runtime::Behaviour {
public:
    runtime::Ref<runtime::AudioSource> fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> sonidoSello;

    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("fuenteSonido", fuenteSonido);
        v.field("sonidoSello", sonidoSello);
    }

private:
    MissingContent missing;
};

}  // namespace tarvena
