#pragma once
#include <memory>
#include <string>

#include "platform/core/CameraPainter.h"
#include "platform/core/Picture.h"
#include "platform/files/Result.h"
#include "platform/render/FrameBuilder.h"

namespace runtime {
class World;
}

namespace runtime::render {

class FrameDrawer;

// Pictures of a world: its lists built once a frame and drawn with GL. Given to the world as its
// CameraPainter, it also draws what a camera renders into a target (the screenshot).
class FrameRenderer final : public CameraPainter {
public:
    // A renderer with its GL context, or why GL cannot be had here.
    static Result<std::unique_ptr<FrameRenderer>> create(FrameBuilder::Settings settings);
    ~FrameRenderer() override;

    // The screen as it shows now, width x height pixels, from the world's active camera.
    Result<void> render(World& world, int width, int height, Picture& into);
    bool paint(Camera& camera, RenderTarget& target) override;
    // How the last picture of the screen (render) saw the world; a camera's own pictures leave it.
    const ScreenView& screenView() const { return screenView_; }
    // What draws: the software rasteriser or a GPU.
    std::string rendererName() const;

private:
    FrameRenderer(std::unique_ptr<FrameDrawer> drawer, FrameBuilder::Settings settings);
    bool draw(World& world, const Camera* camera, int width, int height, Picture& into);
    std::unique_ptr<FrameDrawer> drawer_;
    FrameBuilder builder_;
    FrameLists lists_;
    ScreenView screenView_;
};

}  // namespace runtime::render
