#include "collection/TevrinMagdalena.h"

namespace tarvena {

void TevrinMagdalena::startSteps() {
    beginHunt();
}

void TevrinMagdalena::OnTrackingFound() {
    if (!showUnderTarget(true)) return;
    if (contentInstantiated) greet();
}

void TevrinMagdalena::OnTrackingLost() {
    if (!showUnderTarget(false)) return;
    stopSound();
    if (auto* f = filter.get()) f->setEnabled(false);
}

// The greeting comes once the content is there, whether or not the stamp is still in view.
void TevrinMagdalena::afterCreation() {
    greet();
}

}  // namespace tarvena
