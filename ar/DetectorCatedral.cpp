/*
 * Turns target reports into the `accion` flag that the tornado and the cathedral's appearance
 * poll, and starts or stops the narration directly. A report that is neither a find nor a loss by
 * isLostReport changes nothing.
 */
#include "ar/DetectorCatedral.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void DetectorCatedral::OnTrackableStateChanged(runtime::TargetStatus previous,
                                               runtime::TargetStatus current) {
    GameManager* gm = liveGameManager(world());
    if (findsTarget(current)) {
        // Without a game manager only the flag is skipped; sound, time scale and calendar are
        // still handled.
        if (gm) gm->accion = true;
        if (auto* a = scriptAudio.get()) a->SuenaAudioCatedral();
        world().time().setTimeScale(1);
        if (auto* c = scriptCalendario.get()) {
            c->primeraVez = false;
            c->desactivador = false;
        }
    } else if (isLostReport(previous, current)) {
        if (gm) gm->accion = false;
        if (auto* a = scriptAudio.get()) a->StopAudio();
    }
}

}  // namespace tarvena
