/*
 * Passes a tap on to the moon timeline, repeating the lookup then in case "ScriptManager" was not
 * there at Awake; a timeline already found is kept.
 */
#include "ar/ApoloXI.h"

#include "platform/core/World.h"

namespace tarvena {

void ApoloXI::findTimeline() {
    if (scriptAnimacionLuna) return;
    if (auto* manager = world().find("ScriptManager"))
        scriptAnimacionLuna = manager->getComponent<AnimacionLuna>();
}

void ApoloXI::Awake() {
    findTimeline();
}

void ApoloXI::OnTap() {
    findTimeline();
    if (auto* luna = scriptAnimacionLuna.get()) luna->VerVideo();
}

}  // namespace tarvena
