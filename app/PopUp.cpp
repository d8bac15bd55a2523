#include "app/PopUp.h"

#include "app/StorePage.h"
#include "app/StoredSettings.h"

namespace tarvena {

void PopUp::show(bool shown) {
    if (auto* a = anim.get()) a->setBool("Abierto", shown);
}

void PopUp::Start() {
    numSesiones = readInt(world(), "Sesiones");
    valorado = readInt(world(), "Valorado");
    if (valorado != 1 && numSesiones > 2) show(true);
}

void PopUp::EnviarStore() {
    // The iPhone button goes to the store's front page, not the app's own (the rating screen's does).
    auto page = storePage(world(), kEnlaceStoreAndroid, kEnlaceStoreIphoneGeneral);
    if (!page) return;
    // Only a user who really reached the store counts as sent there; the prompt goes either way.
    if (openLink(world(), *page)) storeInt(world(), "Valorado", 1);
    show(false);
}

void PopUp::Saltar() {
    show(false);
}

}  // namespace tarvena
