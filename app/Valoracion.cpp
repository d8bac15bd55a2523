/*
 * Opens the store page and records "Valorado" 1 only if openLink reports success, so a failed
 * opening leaves the stored value alone.
 */
#include "app/Valoracion.h"

#include "app/StorePage.h"
#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

void Valoracion::EnviarStore() {
    auto page = storePage(world(), kEnlaceStoreAndroid, kEnlaceStoreIphone);
    if (!page) return;
    if (openLink(world(), *page)) storeInt(world(), "Valorado", 1);
}

void Valoracion::Saltar() {
    world().loadScene(1);
}

}  // namespace tarvena
