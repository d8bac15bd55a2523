#pragma once
#include "platform/core/ClassRegistry.h"

namespace tarvena {

// Every class a scene or bundle file may name: the runtime's components and the app's behaviours.
void registerAppClasses(runtime::ClassRegistry& registry);

// One per subsystem, each beside its classes.
void registerFrameClasses(runtime::ClassRegistry& registry);       // app/
void registerTargetClasses(runtime::ClassRegistry& registry);      // ar/: handlers of in-scene content
void registerExperienceClasses(runtime::ClassRegistry& registry);  // ar/: downloaded content and experiences
void registerCalendarClasses(runtime::ClassRegistry& registry);    // calendar/
void registerCatalogueClasses(runtime::ClassRegistry& registry);   // catalogue/
void registerContactClasses(runtime::ClassRegistry& registry);     // contact/
void registerCollectionClasses(runtime::ClassRegistry& registry);  // collection/: the hunt and the gallery
void registerSkiClasses(runtime::ClassRegistry& registry);         // ski/

}  // namespace tarvena
