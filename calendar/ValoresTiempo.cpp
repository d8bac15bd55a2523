/*
 * Both buttons go through one lookup, which refreshes valoresScript before the page turns.
 */
#include "calendar/ValoresTiempo.h"

#include "platform/core/World.h"

namespace tarvena {

DetectorValoresTiempo* ValoresTiempo::calendar() {
    auto* o = world().find("ValoresTiempo(Clone)");
    // A failed lookup also clears the field, dropping a calendar found earlier.
    valoresScript = o ? o->getComponent<DetectorValoresTiempo>() : nullptr;
    return valoresScript.get();
}

void ValoresTiempo::pasar() {
    if (auto* c = calendar()) c->PasarPagina();
}

void ValoresTiempo::retroceder() {
    if (auto* c = calendar()) c->RetrocederPagina();
}

}  // namespace tarvena
