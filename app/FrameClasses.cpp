#include "app/AppClasses.h"
#include "app/AudioManager.h"
#include "app/CambiarDeEscenaPorTiempo.h"
#include "app/CambioEscenaBotones.h"
#include "app/CerrarPanel.h"
#include "app/ControlIdiomas.h"
#include "app/Flash.h"
#include "app/FocusMode.h"
#include "app/GameManager.h"
#include "app/ObbExtractor.h"
#include "app/PasaraMainScene.h"

namespace tarvena {

void registerFrameClasses(runtime::ClassRegistry& r) {
    r.add<PasaraMainScene>("PasaraMainScene");
    r.add<CambiarDeEscenaPorTiempo>("CambiarDeEscenaPorTiempo");
    r.add<CambioEscenaBotones>("CambioEscenaBotones");
    r.add<GameManager>("GameManager");
    r.add<CerrarPanel>("CerrarPanel");
    r.add<ControlIdiomas>("ControlIdiomas");
    r.add<AudioManager>("AudioManager");
    r.add<Flash>("Flash");
    r.add<FocusMode>("FocusMode");
    r.add<ObbExtractor>("ObbExtractor");
}

}  // namespace tarvena
