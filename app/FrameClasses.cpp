/*
 * Binds the names of the behaviours in app/ to their C++ types, so that the registry can find the
 * class a scene or bundle file asks for. registerAppClasses calls it along with the other
 * subsystems' functions.
 */
#include "app/AppClasses.h"
#include "app/AudioManager.h"
#include "app/BotonYoutube.h"
#include "app/CambiarDeEscenaPorTiempo.h"
#include "app/CambioEscenaBotones.h"
#include "app/CerrarPanel.h"
#include "app/ContadorPopUp.h"
#include "app/ControlIdiomas.h"
#include "app/EnlacesExternos.h"
#include "app/Flash.h"
#include "app/FocusMode.h"
#include "app/GameManager.h"
#include "app/LinkWeb.h"
#include "app/Mirtel.h"
#include "app/ObbExtractor.h"
#include "app/PasaraMainScene.h"
#include "app/PopUp.h"
#include "app/ScreenShotHandler.h"
#include "app/TutorialInicio.h"
#include "app/TutorialTarvena.h"
#include "app/Valoracion.h"

namespace tarvena {

// Each string is the name the data files use, so renaming a C++ class must leave its string alone,
// or existing files no longer find it. A new behaviour of this folder needs its include above and
// a line here.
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
    r.add<TutorialInicio>("TutorialInicio");
    r.add<TutorialTarvena>("TutorialTarvena");
    r.add<ContadorPopUp>("ContadorPopUp");
    r.add<PopUp>("PopUp");
    r.add<Valoracion>("Valoracion");
    r.add<EnlacesExternos>("EnlacesExternos");
    r.add<LinkWeb>("LinkWeb");
    r.add<BotonYoutube>("BotonYoutube");
    r.add<Mirtel>("Mirtel");
    r.add<ScreenShotHandler>("ScreenShotHandler");
}

}  // namespace tarvena
