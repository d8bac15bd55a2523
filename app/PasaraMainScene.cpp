/*
 * Requests the camera permission in Start if it is not yet held, while Update counts towards
 * loading scene 1.
 */
#include "app/PasaraMainScene.h"

#include "platform/core/World.h"

namespace tarvena {

namespace {
constexpr const char* kCameraPermission = "android.permission.CAMERA";
}

void PasaraMainScene::Start() {
    if (!world().device().hasPermission(kCameraPermission))
        world().device().requestPermission(kCameraPermission);
}

void PasaraMainScene::Update() {
    contador.add(world().time());
    // The permission is not checked again, so neither a refusal nor a pending answer holds this
    // up.
    if (contador.passed(0.2)) world().loadScene(1);
}

}  // namespace tarvena
