/*
 * Fills the class registry with the behaviours of the stamp experiences, pairing each C++ type
 * with a text name. The template argument and the string are independent, so the compiler accepts
 * a mismatched pair; both must be edited together.
 */
#include "app/AppClasses.h"
#include "ar/AnimacionLuna.h"
#include "ar/AparicionCatedral.h"
#include "ar/ApoloXI.h"
#include "ar/AssingTexture.h"
#include "ar/BurbujaExterna.h"
#include "ar/BurbujaInterna.h"
#include "ar/CatedralPlantilla.h"
#include "ar/ControlScrollMirtel.h"
#include "ar/ControlTornado.h"
#include "ar/InstatiatePlantillas.h"
#include "ar/LookAtMirtel.h"
#include "ar/LunaPlantilla.h"
#include "ar/NavidadPlantilla.h"
#include "ar/ReordenarHijo.h"
#include "ar/ReproduceMirtel.h"
#include "ar/RotacionSellos.h"
#include "ar/SpawnSellos2.h"
#include "ar/SpawnerSellos.h"
#include "ar/TevrinCatedral.h"
#include "ar/TevrinLuna.h"
#include "platform/core/ClassRegistry.h"

namespace tarvena {

// Each type named here needs its full definition, so a new entry also needs its header included
// above.
void registerExperienceClasses(runtime::ClassRegistry& registry) {
    registry.add<TevrinLuna>("TevrinLuna");
    registry.add<TevrinCatedral>("TevrinCatedral");
    registry.add<AnimacionLuna>("AnimacionLuna");
    registry.add<LunaPlantilla>("LunaPlantilla");
    registry.add<ApoloXI>("ApoloXI");
    registry.add<ControlTornado>("ControlTornado");
    registry.add<SpawnerSellos>("SpawnerSellos");
    registry.add<SpawnSellos2>("SpawnSellos2");
    registry.add<RotacionSellos>("RotacionSellos");
    registry.add<AparicionCatedral>("AparicionCatedral");
    registry.add<CatedralPlantilla>("CatedralPlantilla");
    registry.add<ReproduceMirtel>("ReproduceMirtel");
    registry.add<LookAtMirtel>("LookAtMirtel");
    registry.add<ControlScrollMirtel>("ControlScrollMirtel");
    registry.add<NavidadPlantilla>("NavidadPlantilla");
    registry.add<BurbujaExterna>("BurbujaExterna");
    registry.add<BurbujaInterna>("BurbujaInterna");
    registry.add<AssingTexture>("AssingTexture");
    registry.add<ReordenarHijo>("ReordenarHijo");
    // The class is empty, yet content templates carry it by name, so this entry and its exact
    // spelling have to stay in step with that content.
    registry.add<InstatiatePlantillas>("InstatiatePlantillas");
}

}  // namespace tarvena
