#include "app/AppClasses.h"
#include "ar/DetectorCatedral.h"
#include "ar/DetectorLuna.h"
#include "ar/DetectorPalacio.h"

namespace tarvena {

void registerTargetClasses(runtime::ClassRegistry& r) {
    r.add<DetectorLuna>("DetectorLuna");
    r.add<DetectorCatedral>("DetectorCatedral");
    r.add<DetectorPalacio>("DetectorPalacio");
    r.add<DetectorAstronauta>("DetectorAstronauta");
}

}  // namespace tarvena
