/*
 * Looks the camera up once at start, then turns the object towards its current position every
 * frame.
 */
#include "ar/LookAtMirtel.h"

#include "platform/core/World.h"

namespace tarvena {

void LookAtMirtel::Start() {
    target = world().find("ARCamera");
}

void LookAtMirtel::Update() {
    if (auto* t = target.get())
        object().transform().lookAt(t->transform().position(), glm::vec3(0.f, 1.f, 0.f));
}

}  // namespace tarvena
