#include "calendar/MostrarSelloCalendario.h"

#include "platform/core/World.h"

namespace tarvena {

// Looked up at every tap, not once: the panel is hidden between uses and when the calendar's
// target is lost, which may well be the case when the downloaded stamps start.
void MostrarSelloCalendario::findReferences() {
    auto* target = world().find("ImageTarget_ValoresTiempo");
    scriptPosicion = target ? target->getComponent<TevrinValoresTiempo>() : nullptr;
    panel = calendarPanel(world());
    animPanel = panel ? panel->getComponent<runtime::Animator>() : nullptr;
    auto* imagen = world().findIncludingInactive("Image_sello calendario");
    lienzo = imagen ? imagen->getComponent<runtime::Image>() : nullptr;
}

void MostrarSelloCalendario::OnTap() {
    findReferences();
    auto* calendario = scriptPosicion.get();
    if (!calendario) {
        world().log().info("Stamp " + object().name() +
                           ": no TevrinValoresTiempo on \"ImageTarget_ValoresTiempo\"");
        return;
    }
    if (posicion != calendario->posicion) return;
    if (!panel || !lienzo) {
        world().log().error("Stamp " + object().name() +
                            ": no \"Panel_sellos_Calendario\" with \"Image_sello calendario\" to show it in");
        return;
    }
    lienzo->setSprite(sello);
    panel->setActive(true);
    if (auto* a = animPanel.get()) a->setBool("Mostrado", true);
}

}  // namespace tarvena
