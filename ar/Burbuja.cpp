/*
 * Keeps the filter object and its image from one lookup at Awake; the helpers switch them
 * separately and do nothing when theirs was not found.
 */
#include "ar/Burbuja.h"

#include "platform/core/World.h"

namespace tarvena {

void Burbuja::Awake() {
    filtroAzul = world().find("Filtro_azul");
    filter = filtroAzul ? filtroAzul->getComponent<runtime::Image>() : nullptr;
}

void Burbuja::showFilter(bool shown) {
    if (auto* f = filtroAzul.get()) f->setActive(shown);
}

void Burbuja::enableFilterImage() {
    if (auto* i = filter.get()) i->setEnabled(true);
}

}  // namespace tarvena
