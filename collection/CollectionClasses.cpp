/*
 * Registers the collection's behaviours with the class registry under their string names, in one
 * call for the whole group.
 */
#include "app/AppClasses.h"
#include "collection/AnimDemoSello.h"
#include "collection/Detector_Magdalena.h"
#include "collection/MagdalenaPlantilla.h"
#include "collection/PanelSellosGaleria.h"
#include "collection/SelloPerdido.h"
#include "collection/SelloRA_01.h"
#include "collection/TevrinMagdalena.h"

namespace tarvena {

// LostStampHunt has no entry of its own: the two hunts derived from it pass its fields and methods
// on through describe.
void registerCollectionClasses(runtime::ClassRegistry& r) {
    r.add<Detector_Magdalena>("Detector_Magdalena");
    r.add<TevrinMagdalena>("TevrinMagdalena");
    r.add<SelloPerdido>("SelloPerdido");
    r.add<MagdalenaPlantilla>("MagdalenaPlantilla");
    r.add<SelloRA_01>("SelloRA_01");
    r.add<PanelSellosGaleria>("PanelSellosGaleria");
    r.add<AnimDemoSello>("AnimDemoSello");
}

}  // namespace tarvena
