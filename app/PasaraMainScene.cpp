/*
 * Requests the camera permission if it is missing and leaves for scene 1 on a timer.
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
    contador += static_cast<float>(world().time().deltaTime());
    // The permission's answer plays no part. At 0.0625 s a frame, the fourth frame passes the
    // limit with 0.25.
    if (contador > 0.2f) world().loadScene(1);
}

}  // namespace tarvena
