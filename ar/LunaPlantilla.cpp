/*
 * Reaches the scene's AnimacionLuna through the object named ScriptManager and overwrites eight of
 * its references with this content's own.
 */
#include "ar/LunaPlantilla.h"

#include "platform/core/World.h"

namespace tarvena {

void LunaPlantilla::Awake() {
    scriptManager = world().find("ScriptManager");
    auto* manager = scriptManager.get();
    lunaScript = manager ? manager->getComponent<AnimacionLuna>() : nullptr;
    auto* luna = lunaScript.get();
    // With no manager or no such component, nothing is handed over.
    if (!luna) return;
    luna->animSuperficieLunar = _animSuperficieLunar;
    luna->animApoloXI = _animApoloXI;
    luna->animCardiograma = _animCardiograma;
    luna->animCorazon = _animCorazon;
    luna->planoPantalla = _planoPantalla;
    luna->pantalla = _pantalla;
    luna->sitioAstronauta = _sitioAstronauta;
    luna->sitioDedo = _sitioDedo;
}

}  // namespace tarvena
