/*
 * Publishes itself as the world's GameManager, then serves the buttons that toggle the side menu
 * and change scene.
 */
#include "app/GameManager.h"

#include "platform/core/World.h"

namespace tarvena {

void GameManager::Start() {
    // liveGameManager looks the manager up through this, so it finds this one only after Start has
    // run.
    world().setInstance(this);
    accion = false;
    if (auto* b = botonGrandePanel.get()) b->setActive(false);
    world().device().setOrientation("portrait");
}

void GameManager::PanelMenu() {
    // One flag drives both the animator and the object, so the two change together.
    _panelMenu = !_panelMenu;
    if (auto* a = anim.get()) a->setBool("Abierto", _panelMenu);
    if (auto* b = botonGrandePanel.get()) b->setActive(_panelMenu);
}

void GameManager::IrAEscena(int scene) {
    world().loadScene(scene);
}

}  // namespace tarvena
