#include "app/AppClasses.h"

namespace tarvena {

void registerExperienceClasses(runtime::ClassRegistry&) {}

}  // namespace tarvena
