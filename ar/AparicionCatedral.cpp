/*
 * Polls `accion` each frame and turns it into the animator's "Mostrada", with a delay on the way
 * in and none on the way out.
 */
#include "ar/AparicionCatedral.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void AparicionCatedral::Update() {
    GameManager* gm = liveGameManager(world());
    if (!gm || !gm->accion) {
        // Every loss restarts the wait: lost at 4 s, it needs a full 5 s again.
        contador.reset();
        if (auto* a = anim.get()) a->setBool("Mostrada", false);
        return;
    }
    contador.add(world().time());
    if (contador.passed(5.0))
        if (auto* a = anim.get()) a->setBool("Mostrada", true);
}

}  // namespace tarvena
