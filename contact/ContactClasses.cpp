#include "app/AppClasses.h"

namespace tarvena {

void registerContactClasses(runtime::ClassRegistry&) {}

}  // namespace tarvena
