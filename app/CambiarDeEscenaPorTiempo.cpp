/*
 * Adds each update's world time to a counter and loads the configured scene once the delay has
 * passed.
 */
#include "app/CambiarDeEscenaPorTiempo.h"

#include "platform/core/World.h"

namespace tarvena {

void CambiarDeEscenaPorTiempo::Update() {
    contador.add(world().time());
    if (contador.passed(runtime::TimeCounter::asWritten(tiempoCambio))) world().loadScene(escena);
}

}  // namespace tarvena
