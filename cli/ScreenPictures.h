#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"
#include "platform/render/FrameBuilder.h"

namespace runtime::render {
class FrameRenderer;
struct ScreenView;
}  // namespace runtime::render
namespace runtime::ui {
class UiDrawListBuilder;
struct UiHit;
}  // namespace runtime::ui

namespace tarvena {

struct ScreenOptions {
    int width = 720, height = 1280;  // the screen held upright; a landscape scene swaps them
    double cameraFov = 60;
    // The run's stamps come from scenario lines, not from a tracker that sees their pose.
    bool scriptedTargets = true;
};

// The screen's picture of each frame, drawn once however many outputs take it (frames, a
// recording, a window). While it exists the world's cameras draw the scene too, so a screenshot
// holds what the screen shows.
class ScreenPictures {
public:
    // Ready to draw, or why not (no GL here).
    static runtime::Result<std::unique_ptr<ScreenPictures>> open(const ScreenOptions& options,
                                                                 runtime::World& world);
    ~ScreenPictures();
    // How the screen is drawn from the world: the camera, and where found stamps' content stands.
    static runtime::render::FrameBuilder::Settings settings(const ScreenOptions& options);

    // The picture of the world's current frame, drawn at the first call in that frame.
    runtime::Result<const runtime::Picture*> current(runtime::World& world);
    // What the last picture drew where: the UI objects as laid out (the last on top), and how the
    // 3-D content was seen.
    const std::vector<runtime::ui::UiHit>& uiDrawn() const;
    const runtime::render::ScreenView& view() const;

private:
    ScreenPictures(ScreenOptions options, std::shared_ptr<runtime::render::FrameRenderer> renderer,
                   std::shared_ptr<runtime::ui::UiDrawListBuilder> canvas);
    ScreenOptions options_;
    std::shared_ptr<runtime::render::FrameRenderer> renderer_;
    std::shared_ptr<runtime::ui::UiDrawListBuilder> canvas_;
    runtime::Picture picture_;
    std::uint64_t drawnFrame_ = ~std::uint64_t{0};
};

}  // namespace tarvena
