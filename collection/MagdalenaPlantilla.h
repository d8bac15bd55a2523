#pragma once
#include <memory>

#include "collection/MissingContent.h"
#include "collection/TevrinMagdalena.h"

namespace tarvena {

// Rides on the downloaded Magdalena content: when it is cloned, hands its bubbles, and the
// sound and panels it carries, to the scene's TevrinMagdalena, and binds the panels' buttons
// to it (the content cannot name scene objects).
class MagdalenaPlantilla : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> magdalena;
    runtime::Ref<TevrinMagdalena> magdalenaScript;
    runtime::Ref<runtime::ParticleSystem> particles;
    // What the content may carry besides; each is handed over only when set.
    runtime::Ref<runtime::AudioSource> _fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> _sonidoPremio;
    runtime::Ref<runtime::SceneObject> _panelInfoSellosPerdidos;
    runtime::Ref<runtime::Animator> _panelInfo;
    runtime::Ref<runtime::SceneObject> _panelFelicita;
    runtime::Ref<runtime::Animator> _panelFelicitacion;
    runtime::Ref<runtime::Button> _botonInformado;
    runtime::Ref<runtime::Button> _botonFelicitado;

    void Awake() override;

    template <class V>
    void describe(V& v) {
        v.field("magdalena", magdalena);
        v.field("magdalenaScript", magdalenaScript);
        v.field("particles", particles);
        v.field("_fuenteSonido", _fuenteSonido);
        v.field("_sonidoPremio", _sonidoPremio);
        v.field("_panelInfoSellosPerdidos", _panelInfoSellosPerdidos);
        v.field("_panelInfo", _panelInfo);
        v.field("_panelFelicita", _panelFelicita);
        v.field("_panelFelicitacion", _panelFelicitacion);
        v.field("_botonInformado", _botonInformado);
        v.field("_botonFelicitado", _botonFelicitado);
    }

private:
    MissingContent missing;
    void handOver(TevrinMagdalena& hunt);
};

}  // namespace tarvena
