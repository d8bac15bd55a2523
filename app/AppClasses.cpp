/*
 * Fills one registry with the class names of the runtime and of the app's subsystems, by handing
 * it in turn to each group's own registering function.
 */
#include "app/AppClasses.h"

#include "platform/physics/PhysicsClasses.h"

namespace tarvena {

void registerAppClasses(runtime::ClassRegistry& registry) {
    runtime::registerEngineClasses(registry);
    runtime::registerPhysicsClasses(registry);
    registerFrameClasses(registry);
    registerTargetClasses(registry);
    registerExperienceClasses(registry);
    registerCalendarClasses(registry);
    registerCatalogueClasses(registry);
    registerContactClasses(registry);
    registerCollectionClasses(registry);
    registerSkiClasses(registry);
}

}  // namespace tarvena
