/*
 * Reads the stored "Inicio" to choose between hiding three elements (1) and setting their
 * animators to step 0 (0); another value changes nothing here.
 */
#include "app/TutorialInicio.h"

#include "app/StoredSettings.h"

namespace tarvena {

void TutorialInicio::showStep(int step) {
    for (auto* a : {anim01.get(), anim02.get(), anim03.get()})
        if (a) a->setInteger("Estado", step);
}

void TutorialInicio::Start() {
    estado = readInt(world(), "Inicio");
    if (estado == 1) {
        for (auto* t : {tuto01.get(), tuto02.get(), tuto03.get()})
            if (t) t->setActive(false);
    } else if (estado == 0) {
        showStep(0);
    }
}

void TutorialInicio::Pasar() {
    // The animators get the running count, but the stored value stays 1: after a third press from
    // 0, estado is 3 and "Inicio" is still 1.
    estado += 1;
    storeInt(world(), "Inicio", 1);
    showStep(estado);
}

}  // namespace tarvena
