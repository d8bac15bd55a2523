#include "app/AppClasses.h"

namespace tarvena {

void registerCatalogueClasses(runtime::ClassRegistry&) {}

}  // namespace tarvena
