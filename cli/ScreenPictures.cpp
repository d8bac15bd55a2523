#include "cli/ScreenPictures.h"

#include <glm/gtc/matrix_transform.hpp>

#include "cli/SceneScale.h"
#include "platform/render/FrameRenderer.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace tarvena {

runtime::render::FrameBuilder::Settings ScreenPictures::settings(const ScreenOptions& options) {
    runtime::render::FrameBuilder::Settings settings{options.cameraFov, options.scriptedTargets};
    // The app's scenes lay a stamp's content out on the stamp's xz plane, +y out of it and +z up
    // the design; the tracker places a target with its design in the target's xy plane facing -z.
    settings.contentOnTarget = glm::rotate(glm::mat4(1.f), glm::radians(-90.f), glm::vec3(1, 0, 0));
    // A found stamp a scenario gives is shown as a phone held over it a hand's length away sees it
    // (90 printed units), in the scene's units as the tracker's poses are.
    settings.scriptedDistance = 90.f / kPrintedUnitsPerSceneUnit;
    settings.scriptedTiltDegrees = 50.f;
    return settings;
}

runtime::Result<std::unique_ptr<ScreenPictures>> ScreenPictures::open(const ScreenOptions& options,
                                                                      runtime::World& world) {
    auto renderer = runtime::render::FrameRenderer::create(settings(options));
    if (!renderer) return runtime::Error{"cannot draw the screen: " + renderer.error().message};
    auto canvas = runtime::ui::UiDrawListBuilder::create();
    if (!canvas) return runtime::Error{"cannot draw the screen: " + canvas.error().message};
    std::shared_ptr<runtime::render::FrameRenderer> shared = std::move(*renderer);
    std::shared_ptr<runtime::ui::UiDrawListBuilder> sharedCanvas = std::move(*canvas);
    world.provide<runtime::CameraPainter>(shared);
    world.provide<runtime::render::CanvasPainter>(
        std::shared_ptr<runtime::render::CanvasPainter>(sharedCanvas));
    return std::unique_ptr<ScreenPictures>(
        new ScreenPictures(options, std::move(shared), std::move(sharedCanvas)));
}

ScreenPictures::ScreenPictures(ScreenOptions options,
                               std::shared_ptr<runtime::render::FrameRenderer> renderer,
                               std::shared_ptr<runtime::ui::UiDrawListBuilder> canvas)
    : options_(options), renderer_(std::move(renderer)), canvas_(std::move(canvas)) {}

const std::vector<runtime::ui::UiHit>& ScreenPictures::uiDrawn() const {
    return canvas_->drawn();
}

const runtime::render::ScreenView& ScreenPictures::view() const {
    return renderer_->screenView();
}

ScreenPictures::~ScreenPictures() = default;

runtime::Result<const runtime::Picture*> ScreenPictures::current(runtime::World& world) {
    const std::uint64_t frame = world.time().frameCount();
    if (frame == drawnFrame_) return &picture_;
    const bool landscape = world.device().orientation().rfind("landscape", 0) == 0;
    const int width = landscape ? options_.height : options_.width;
    const int height = landscape ? options_.width : options_.height;
    if (auto drawn = renderer_->render(world, width, height, picture_); !drawn) return drawn.error();
    drawnFrame_ = frame;
    return &picture_;
}

}  // namespace tarvena
