/*
 * Each tap stops the source before playing the clip; without a clip it only stops.
 */
#include "collection/SelloRA_01.h"

namespace tarvena {

void SelloRA_01::OnTap() {
    auto* s = missing.require(*this, fuenteSonido, "fuenteSonido");
    if (!s) return;
    s->stop();
    if (missing.check(*this, sonidoSello != nullptr, "sonidoSello")) s->playOneShot(sonidoSello);
}

}  // namespace tarvena
