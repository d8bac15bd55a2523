/*
 * Raises `accionLuna` when the moon target is found with its content present or when that content
 * is created, and clears it on loss.
 */
#include "ar/TevrinLuna.h"

#include "app/GameManager.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"

namespace tarvena {

void TevrinLuna::startSteps() {
    // The immediate report at registration has hidden the indicator with everything else.
    if (auto* l = loading.get())
        if (auto* r = l->getComponent<runtime::Renderer>()) r->setEnabled(true);
}

void TevrinLuna::OnTrackingFound() {
    if (!showUnderTarget(true)) return;
    // Without content the time scale is left untouched as well; afterCreation sets both.
    if (!contentInstantiated) return;
    if (auto* gm = liveGameManager(world())) gm->accionLuna = true;
    world().time().setTimeScale(1);
}

void TevrinLuna::OnTrackingLost() {
    if (!showUnderTarget(false)) return;
    // Runs whether or not content was instantiated.
    if (auto* gm = liveGameManager(world())) gm->accionLuna = false;
}

void TevrinLuna::afterCreation() {
    if (auto* gm = liveGameManager(world())) gm->accionLuna = true;
    world().time().setTimeScale(1);
}

}  // namespace tarvena
