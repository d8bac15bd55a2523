/*
 * Finding the cathedral target or creating its content raises `accion` and starts the narration;
 * losing the target undoes both.
 */
#include "ar/TevrinCatedral.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void TevrinCatedral::OnTrackingFound() {
    if (!showUnderTarget(true)) return;
    // Before the content exists, a find only resets the time scale; the flag and narration wait
    // for afterCreation.
    if (contentInstantiated) {
        if (auto* gm = liveGameManager(world())) gm->accion = true;
        if (auto* a = scriptAudio.get()) a->SuenaAudioCatedral();
    }
    world().time().setTimeScale(1);
}

void TevrinCatedral::OnTrackingLost() {
    if (!showUnderTarget(false)) return;
    if (auto* gm = liveGameManager(world())) gm->accion = false;
    if (auto* a = scriptAudio.get()) a->StopAudio();
}

void TevrinCatedral::afterCreation() {
    if (auto* gm = liveGameManager(world())) gm->accion = true;
    if (auto* a = scriptAudio.get()) a->SuenaAudioCatedral();
}

}  // namespace tarvena
