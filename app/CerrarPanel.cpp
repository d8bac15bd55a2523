/*
 * Clears the animator's flag and resets the scrollbar, skipping whichever reference is unset.
 */
#include "app/CerrarPanel.h"

namespace tarvena {

void CerrarPanel::CerrarElPanel() {
    if (auto* a = anim.get()) a->setBool("Abierto", false);
    if (auto* s = scroll.get()) s->setValue(1.f);
}

}  // namespace tarvena
