/*
 * Turns a world into a picture: the builder fills lists_, then the drawer paints background, scene
 * and canvas in that order and reads the result back. The screen (render) and a camera's target
 * (paint) both go through draw and share lists_.
 */
#include "platform/render/FrameRenderer.h"

#include <fmt/format.h>

#include "platform/core/Camera.h"
#include "platform/core/RenderTarget.h"
#include "platform/render/FrameDrawer.h"

namespace runtime::render {

Result<std::unique_ptr<FrameRenderer>> FrameRenderer::create(FrameBuilder::Settings settings) {
    auto drawer = FrameDrawer::create();
    if (!drawer) return drawer.error();
    return std::unique_ptr<FrameRenderer>(new FrameRenderer(std::move(*drawer), settings));
}

FrameRenderer::FrameRenderer(std::unique_ptr<FrameDrawer> drawer, FrameBuilder::Settings settings)
    : drawer_(std::move(drawer)), builder_(settings) {}

FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::draw(World& world, const Camera* camera, int width, int height, Picture& into) {
    builder_.build(world, camera, width, height, lists_);
    // The clear colour comes from the lists, so build has to run before begin.
    if (!drawer_->begin(width, height, lists_.clear)) return false;
    drawer_->draw(lists_.background);
    drawer_->draw(lists_.scene);
    drawer_->draw(lists_.canvas);
    drawer_->finish(into);
    return true;
}

Result<void> FrameRenderer::render(World& world, int width, int height, Picture& into) {
    if (!draw(world, nullptr, width, height, into))
        return Error{
            fmt::format("cannot draw a {}x{} picture: larger than the GL driver allows", width, height)};
    // Reached only on success: after a failed draw screenView_ still describes the last screen
    // picture that worked.
    screenView_ = lists_.seen;
    return {};
}

// The target gives the size and receives the pixels; one too large returns false, not an Error.
bool FrameRenderer::paint(Camera& camera, RenderTarget& target) {
    return draw(camera.world(), &camera, target.width, target.height, target.colour);
}

std::string FrameRenderer::rendererName() const {
    return drawer_->rendererName();
}

}  // namespace runtime::render
