/*
 * Sets `accionLuna`, which AnimacionLuna polls, from the current status alone: any report that is
 * not a find clears it, with no isLostReport check as in DetectorCatedral.
 */
#include "ar/DetectorLuna.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void DetectorLuna::OnTrackableStateChanged(runtime::TargetStatus, runtime::TargetStatus current) {
    GameManager* gm = liveGameManager(world());
    if (findsTarget(current)) {
        if (gm) gm->accionLuna = true;
        world().time().setTimeScale(1);
        // The calendar's two flags are cleared on each find, even without a game manager.
        if (auto* c = scriptCalendario.get()) {
            c->primeraVez = false;
            c->desactivador = false;
        }
    } else if (gm) {
        gm->accionLuna = false;
    }
}

}  // namespace tarvena
