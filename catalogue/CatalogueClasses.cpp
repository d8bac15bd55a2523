/*
 * Enters the three catalogue behaviours in the class registry, each under a string equal to its
 * C++ class name.
 */
#include "app/AppClasses.h"
#include "catalogue/ConexionBDD.h"
#include "catalogue/ControlPanelSello.h"
#include "catalogue/RellenarResultados.h"

namespace tarvena {

void registerCatalogueClasses(runtime::ClassRegistry& registry) {
    registry.add<ConexionBDD>("ConexionBDD");
    registry.add<RellenarResultados>("RellenarResultados");
    registry.add<ControlPanelSello>("ControlPanelSello");
}

}  // namespace tarvena
