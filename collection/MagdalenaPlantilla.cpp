/*
 * Connects cloned content to the scene's hunt: Awake finds the target by name, takes its
 * TevrinMagdalena and passes it to handOver, which fills the hunt's public fields and adds button
 * listeners. If either is absent nothing is handed over.
 */
#include "collection/MagdalenaPlantilla.h"

#include "platform/core/World.h"

namespace tarvena {

void MagdalenaPlantilla::Awake() {
    magdalena = world().find("ImageTarget_Magdalena");
    auto* target = magdalena.get();
    magdalenaScript = target ? target->getComponent<TevrinMagdalena>() : nullptr;
    // Returning here keeps a missing target from being reported a second time as a missing hunt.
    if (!missing.check(*this, target != nullptr, "\"ImageTarget_Magdalena\" to hand its content to")) return;
    if (auto* hunt = missing.require(*this, magdalenaScript, "TevrinMagdalena on \"ImageTarget_Magdalena\""))
        handOver(*hunt);
}

void MagdalenaPlantilla::handOver(TevrinMagdalena& hunt) {
    // Assigned without a test, unlike the rest: unset particles replace the hunt's bubbles too.
    hunt.burbujas = particles;
    if (_fuenteSonido) hunt.fuenteSonido = _fuenteSonido;
    if (_sonidoPremio) hunt.sonidoPremio = _sonidoPremio;
    if (_panelInfo) hunt.panelInfo = _panelInfo;
    if (_panelFelicitacion) hunt.panelFelicitacion = _panelFelicitacion;
    // The content's panels start hidden, as the hunt's start hides the scene's own.
    if (auto* p = _panelInfoSellosPerdidos.get()) {
        p->setActive(false);
        hunt.panelInfoSellosPerdidos = _panelInfoSellosPerdidos;
    }
    if (auto* p = _panelFelicita.get()) {
        p->setActive(false);
        hunt.panelFelicita = _panelFelicita;
    }
    // Listeners name the method as text, which must match the name given in LostStampHunt's
    // describe.
    if (auto* b = _botonInformado.get())
        b->onClick.push_back({runtime::Ref<runtime::Component>(&hunt), "YaInformado", {}});
    if (auto* b = _botonFelicitado.get())
        b->onClick.push_back({runtime::Ref<runtime::Component>(&hunt), "YaFelicitado", {}});
}

}  // namespace tarvena
