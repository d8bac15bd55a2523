#include "app/ScreenShotHandler.h"

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/files/AtomicFile.h"
#include "platform/image/PngFileWriter.h"

namespace tarvena {

namespace {
constexpr int kDepthBits = 16;
}

std::filesystem::path ScreenShotHandler::file(runtime::World& world) {
    return world.paths().applicationData.string() + "/CameraScreenshot.png";
}

void ScreenShotHandler::Awake() {
    // The handler created last in the world; Foto() works through it.
    world().setInstance(this);
    myCamera = object().getComponent<runtime::Camera>();
}

void ScreenShotHandler::Foto() {
    auto screen = world().device().screen();
    if (auto* handler = world().instance<ScreenShotHandler>())
        handler->TakeScreenshot(screen.width, screen.height);
}

void ScreenShotHandler::TakeScreenshot(int width, int height) {
    auto* camera = myCamera.get();
    if (!camera) {
        world().log().error("Screenshot: no camera on " + object().name());
        return;
    }
    // A second request before the camera has rendered replaces the first.
    if (takeScreenshotOnNextFrame) returnCameraToScreen();
    auto target = world().renderTargets().getTemporary(width, height, kDepthBits);
    if (!target) {
        world().log().error(fmt::format("Screenshot: cannot render a {}x{} picture", width, height));
        return;
    }
    camera->targetTexture = std::move(target);
    takeScreenshotOnNextFrame = true;
}

void ScreenShotHandler::OnPostRender() {
    if (!takeScreenshotOnNextFrame) return;
    takeScreenshotOnNextFrame = false;
    auto* camera = myCamera.get();
    if (camera && camera->targetTexture) save(*camera->targetTexture);
    returnCameraToScreen();
}

void ScreenShotHandler::OnDestroy() {
    if (takeScreenshotOnNextFrame) returnCameraToScreen();
    takeScreenshotOnNextFrame = false;
}

void ScreenShotHandler::save(const runtime::RenderTarget& target) {
    // Zeroed before the read, so a pixel the read does not reach is transparent black, never
    // whatever the memory held.
    runtime::Picture image;
    image.width = target.width;
    image.height = target.height;
    image.rgba.assign(static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * 4,
                      0);
    if (!world().renderTargets().readPixels(0, 0, target.width, target.height, image, 0, 0)) {
        world().log().error("Screenshot: the camera's picture cannot be read");
        return;
    }
    const auto path = file(world());
    // What a write killed half-way left behind.
    runtime::AtomicFile::removeLeftovers(path);
    // Saved on the frame that took it: the quick encoding keeps that frame short.
    if (auto written = runtime::writePngFile(path, image, runtime::PngEffort::Fastest); !written) {
        world().log().error("Screenshot not saved: " + written.error().message);
        return;
    }
    world().trace().emit("file", path.string());
}

void ScreenShotHandler::returnCameraToScreen() {
    auto* camera = myCamera.get();
    if (!camera || !camera->targetTexture) return;
    world().renderTargets().releaseTemporary(camera->targetTexture);
    camera->targetTexture = nullptr;
}

}  // namespace tarvena
