/*
 * Hands this object's tornado and animator to the scene's behaviours at Awake, checking each
 * receiver separately so that one can be missing without holding back the other.
 */
#include "ar/CatedralPlantilla.h"

#include "platform/core/World.h"

namespace tarvena {

void CatedralPlantilla::Awake() {
    scriptManager = world().find("ScriptManager");
    auto* manager = scriptManager.get();
    if (!manager) return;
    tornadoScript = manager->getComponent<ControlTornado>();
    catedralScript = manager->getComponent<AparicionCatedral>();
    if (auto* t = tornadoScript.get()) t->tornado = _tornado;
    if (auto* c = catedralScript.get()) c->anim = _anim;
}

}  // namespace tarvena
