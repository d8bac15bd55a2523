/*
 * Registers the contact screen's behaviour under its string name.
 */
#include "app/AppClasses.h"
#include "contact/Contacto.h"

namespace tarvena {

void registerContactClasses(runtime::ClassRegistry& registry) {
    registry.add<Contacto>("Contacto");
}

}  // namespace tarvena
