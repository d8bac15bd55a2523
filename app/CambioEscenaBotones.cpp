/*
 * Button handlers that request a scene by index.
 */
#include "app/CambioEscenaBotones.h"

#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

void CambioEscenaBotones::IrAEscena(int escena) {
    world().loadScene(escena);
}

void CambioEscenaBotones::TutorialInicio() {
    // Written before the load is requested, so the 0 is in place when scene 1 starts.
    storeInt(world(), "Inicio", 0);
    world().loadScene(1);
}

}  // namespace tarvena
