/*
 * Looks up the panel's animator once at start, so a press only has to set its "Abierto" flag;
 * without an animator it does nothing.
 */
#include "collection/AnimDemoSello.h"

#include "platform/core/World.h"

namespace tarvena {

void AnimDemoSello::Start() {
    auto* panel = world().find("PanelSelloIndividual");
    anim = panel ? panel->getComponent<runtime::Animator>() : nullptr;
    missing.check(*this, anim != nullptr, "\"PanelSelloIndividual\" with an Animator");
}

void AnimDemoSello::MostrarPanelSello() {
    if (auto* a = anim.get()) a->setBool("Abierto", true);
}

}  // namespace tarvena
