/*
 * Opens and closes the panel through one animator flag, "Abierto"; without an animator on its
 * object both calls do nothing.
 */
#include "catalogue/ControlPanelSello.h"

#include "platform/core/SceneObject.h"

namespace tarvena {

void ControlPanelSello::Start() {
    anim = object().getComponent<runtime::Animator>();
}

void ControlPanelSello::Mostrar() {
    if (auto* a = anim.get()) a->setBool("Abierto", true);
}

void ControlPanelSello::Ocultar() {
    if (auto* a = anim.get()) a->setBool("Abierto", false);
}

}  // namespace tarvena
