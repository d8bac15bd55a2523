/*
 * Wires cloned calendar content to the scene's calendar script, once, in Awake. Without that
 * script it logs an error and hands over nothing.
 */
#include "calendar/ValoresTiempoPlantilla.h"

#include <algorithm>

#include "platform/core/World.h"

namespace tarvena {

void ValoresTiempoPlantilla::Awake() {
    valoresTiempo = world().find("ImageTarget_ValoresTiempo");
    auto* target = valoresTiempo.get();
    valoresScript = target ? target->getComponent<TevrinValoresTiempo>() : nullptr;
    auto* calendario = valoresScript.get();
    if (!calendario) {
        world().log().error("Calendar content " + object().name() +
                            ": no TevrinValoresTiempo on \"ImageTarget_ValoresTiempo\" to wire into");
        return;
    }
    auto* panel = calendarPanel(world());
    _panelSellos = panel ? panel->getComponent<runtime::Animator>() : nullptr;
    calendario->panelSellos = _panelSellos;
    calendario->pantalla = _pantalla;
    calendario->libro = _libro;
    calendario->objPantalla = _objPantalla;
    calendario->animClonLibro = _animClonLibro;
    // The smaller size bounds the copy, so neither side is overrun: 10 leaves for 12 places fill
    // the first 10 and leave the last two as they were.
    std::copy_n(animators.begin(), std::min(animators.size(), calendario->animHojas.size()),
                calendario->animHojas.begin());
    std::copy_n(sellos.begin(), std::min(sellos.size(), calendario->sellos.size()),
                calendario->sellos.begin());
}

}  // namespace tarvena
