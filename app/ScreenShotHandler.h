#pragma once
#include <filesystem>

#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"

namespace tarvena {

// The screenshot button: the AR camera's next frame goes to an off-screen target instead of the
// screen, and right after that rendering the picture is saved as "/CameraScreenshot.png" in the
// application data folder. Whatever happens to the file, the camera returns to the screen and the
// off-screen target is given back.
class ScreenShotHandler : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Camera> myCamera;
    bool takeScreenshotOnNextFrame = false;

    void Awake() override;
    void OnPostRender() override;
    void OnDestroy() override;
    void Foto();
    void TakeScreenshot(int width, int height);

    static std::filesystem::path file(runtime::World& world);

    template <class V>
    void describe(V& v) {
        v.field("myCamera", myCamera);
        v.field("takeScreenshotOnNextFrame", takeScreenshotOnNextFrame);
        v.method("Foto", &ScreenShotHandler::Foto);
        v.method("TakeScreenshot", &ScreenShotHandler::TakeScreenshot);
    }

private:
    // Gives the camera's off-screen target back and points the camera at the screen again.
    void returnCameraToScreen();
    void save(const runtime::RenderTarget& target);
};

}  // namespace tarvena
