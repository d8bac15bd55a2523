#include "ski/Respawn.h"

#include "platform/core/World.h"
#include "ski/EsquiManager.h"
#include "ski/SkiMovement.h"

namespace tarvena {

void Respawn::Start() {
    speed = storedSpeed(world()) - kBehindSkier;
}

void Respawn::Update() {
    if (!skiRunning(world())) return;
    distanceTravelled -= speed * static_cast<float>(world().time().deltaTime());
    // Only the position: the marker keeps its own turn.
    if (auto* path = coursePath.get())
        object().transform().setPosition(path->pointAtDistance(distanceTravelled, runtime::EndOfPath::Loop));
}

}  // namespace tarvena
