#include "ar/ReproduceMirtel.h"

#include "platform/core/World.h"

namespace tarvena {

void ReproduceMirtel::OnTap() {
    // The screen may belong to content cloned since the last tap: look it up each time.
    pantalla = findPantallaMirtel(world());
    if (auto* p = pantalla.get()) p->play();
    if (auto* m = scriptMirtel.get()) m->ReproduceVideo();
}

}  // namespace tarvena
