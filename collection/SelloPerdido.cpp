/*
 * Turns the first tap on a stamp into one find, reported to the hunt looked up in Start and to the
 * scene's listeners, then marked and sounded. `descubierto` closes the stamp to later taps.
 */
#include "collection/SelloPerdido.h"

#include "platform/core/World.h"

namespace tarvena {

void SelloPerdido::Start() {
    magdalena = world().find("ImageTarget_Magdalena");
    auto* target = magdalena.get();
    scriptMagdalena = target ? target->getComponent<TevrinMagdalena>() : nullptr;
    // A stamp whose finds are bound in the scene needs no downloaded hunt; any other would
    // count for nobody.
    if (alEncontrar.empty()) {
        if (missing.check(*this, target != nullptr, "\"ImageTarget_Magdalena\" to report its find to"))
            missing.require(*this, scriptMagdalena, "TevrinMagdalena on \"ImageTarget_Magdalena\"");
    }
    if (auto* c = missing.require(*this, check, "check")) c->setActive(false);
    descubierto = false;
}

void SelloPerdido::OnTap() {
    // Without this, five taps on one stamp would complete the hunt.
    if (descubierto) return;
    if (auto* hunt = scriptMagdalena.get()) hunt->SelloEncontrado();
    runtime::invokeListeners(*this, alEncontrar, calling_, {});
    // A missing mark was already reported in Start, so the find just goes on without it.
    if (auto* c = check.get()) c->setActive(true);
    auto* s = missing.require(*this, fuenteSonido, "fuenteSonido");
    if (s && missing.check(*this, sonidoPremio != nullptr, "sonidoPremio")) s->playOneShot(sonidoPremio);
    descubierto = true;
}

}  // namespace tarvena
