/*
 * Adds the six ski behaviours to the class registry, each under a string equal to its class name.
 * The string is separate from the type, so renaming a class leaves its registered name as it was.
 */
#include "app/AppClasses.h"
#include "platform/core/ClassRegistry.h"
#include "ski/Buzon.h"
#include "ski/EsquiManager.h"
#include "ski/FollowCamera.h"
#include "ski/PlayerController.h"
#include "ski/Respawn.h"
#include "ski/SkiMovement.h"

namespace tarvena {

void registerSkiClasses(runtime::ClassRegistry& registry) {
    registry.add<EsquiManager>("EsquiManager");
    registry.add<SkiMovement>("SkiMovement");
    registry.add<Respawn>("Respawn");
    registry.add<FollowCamera>("FollowCamera");
    registry.add<PlayerController>("PlayerController");
    registry.add<Buzon>("Buzon");
}

}  // namespace tarvena
