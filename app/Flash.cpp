#include "app/Flash.h"

#include "platform/core/World.h"

namespace tarvena {

void Flash::Start() {
    estado = false;
    if (auto* i = imagen.get()) i->setSprite(sprite1);
}

void Flash::EncenderFlash() {
    // The device's answer is not looked at: the button follows the press in any case.
    estado = !estado;
    world().tracker().camera().setTorch(estado);
    if (auto* i = imagen.get()) i->setSprite(estado ? sprite2 : sprite1);
}

}  // namespace tarvena
