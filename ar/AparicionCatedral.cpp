/*
 * Counts frame time while `accion` holds and starts again from 0 after a loss, so 4 s seen, a loss
 * and 2 s more do not raise the cathedral.
 */
#include "ar/AparicionCatedral.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void AparicionCatedral::Update() {
    GameManager* gm = liveGameManager(world());
    if (!gm || !gm->accion) {
        contador = 0.f;
        if (auto* a = anim.get()) a->setBool("Mostrada", false);
        return;
    }
    contador += static_cast<float>(world().time().deltaTime());
    if (contador > 5)
        if (auto* a = anim.get()) a->setBool("Mostrada", true);
}

}  // namespace tarvena
