#pragma once
#include <memory>
#include <vector>

#include "collection/MissingContent.h"
#include "collection/TevrinMagdalena.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Listener.h"

namespace tarvena {

// One of the five lost stamps: its first tap is a find, shown by its check mark and its prize
// sound. A find goes to the downloaded hunt on "ImageTarget_Magdalena", and to whatever the
// scene binds to `alEncontrar` (the hunt whose content is part of the scene).
class SelloPerdido : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> magdalena;
    runtime::Ref<TevrinMagdalena> scriptMagdalena;
    runtime::Ref<runtime::SceneObject> check;
    runtime::Ref<runtime::AudioSource> fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> sonidoPremio;
    bool descubierto = false;
    std::vector<runtime::Listener> alEncontrar;

    void Start() override;
    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("magdalena", magdalena);
        v.field("scriptMagdalena", scriptMagdalena);
        v.field("check", check);
        v.field("fuenteSonido", fuenteSonido);
        v.field("sonidoPremio", sonidoPremio);
        v.field("descubierto", descubierto);
        v.field("alEncontrar", alEncontrar);
    }

private:
    MissingContent missing;
    std::vector<runtime::Listener> calling_;  // room for the listeners of a find
};

}  // namespace tarvena
