#include "app/AppClasses.h"

namespace tarvena {

void registerAppClasses(runtime::ClassRegistry& registry) {
    runtime::registerEngineClasses(registry);
    registerFrameClasses(registry);
    registerTargetClasses(registry);
    registerExperienceClasses(registry);
    registerCalendarClasses(registry);
    registerCatalogueClasses(registry);
    registerContactClasses(registry);
    registerCollectionClasses(registry);
}

}  // namespace tarvena
