/*
 * Adds each frame's time to contador and requests escena once the sum exceeds tiempoCambio.
 */
#include "app/CambiarDeEscenaPorTiempo.h"

#include "platform/core/World.h"

namespace tarvena {

void CambiarDeEscenaPorTiempo::Update() {
    contador += static_cast<float>(world().time().deltaTime());
    if (contador > tiempoCambio) world().loadScene(escena);
}

}  // namespace tarvena
