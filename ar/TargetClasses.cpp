/*
 * Pairs the seven target handler classes with their text names in the registry; DetectorAstronauta
 * comes from the DetectorPalacio header, so it has no include of its own.
 */
#include "app/AppClasses.h"
#include "ar/DetectorCatedral.h"
#include "ar/DetectorLuna.h"
#include "ar/DetectorMirtel.h"
#include "ar/DetectorNavidad.h"
#include "ar/DetectorPalacio.h"
#include "ar/TevrinCaldereta.h"

namespace tarvena {

void registerTargetClasses(runtime::ClassRegistry& r) {
    r.add<DetectorLuna>("DetectorLuna");
    r.add<DetectorCatedral>("DetectorCatedral");
    r.add<DetectorPalacio>("DetectorPalacio");
    r.add<DetectorAstronauta>("DetectorAstronauta");
    r.add<DetectorMirtel>("DetectorMirtel");
    r.add<DetectorNavidad>("DetectorNavidad");
    r.add<TevrinCaldereta>("TevrinCaldereta");
}

}  // namespace tarvena
