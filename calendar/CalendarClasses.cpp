/*
 * Adds the calendar's five component classes to the registry the caller passes in, each under a
 * string equal to its class name.
 */
#include "app/AppClasses.h"
#include "calendar/DetectorValoresTiempo.h"
#include "calendar/MostrarSelloCalendario.h"
#include "calendar/TevrinValoresTiempo.h"
#include "calendar/ValoresTiempo.h"
#include "calendar/ValoresTiempoPlantilla.h"
#include "platform/core/ClassRegistry.h"

namespace tarvena {

void registerCalendarClasses(runtime::ClassRegistry& registry) {
    // The string is separate from the type, so renaming a class does not change its registered
    // name.
    registry.add<DetectorValoresTiempo>("DetectorValoresTiempo");
    registry.add<TevrinValoresTiempo>("TevrinValoresTiempo");
    registry.add<ValoresTiempo>("ValoresTiempo");
    registry.add<ValoresTiempoPlantilla>("ValoresTiempoPlantilla");
    registry.add<MostrarSelloCalendario>("MostrarSelloCalendario");
}

}  // namespace tarvena
