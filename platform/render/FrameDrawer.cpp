/*
 * Draws a frame with GL in stages: begin binds and clears the offscreen framebuffer, draw hands
 * each list to the 2-D or 3-D pass, and finish reads the pixels back into a picture. The passes
 * share one GlState and one TextureCache, and all of them rest on the GL context that create makes
 * first.
 */
#include "platform/render/FrameDrawer.h"

#include "platform/render/DrawList2DPass.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlState.h"
#include "platform/render/MeshPass.h"
#include "platform/render/OffscreenFramebuffer.h"
#include "platform/render/TextureCache.h"

namespace runtime::render {

// Each part needs the ones made before it. On an early return the members are destroyed in reverse
// order of declaration, so the context outlives the passes and the texture cache.
Result<std::unique_ptr<FrameDrawer>> FrameDrawer::create() {
    auto context = GlContext::create();
    if (!context) return context.error();
    std::unique_ptr<FrameDrawer> drawer(new FrameDrawer);
    drawer->context_ = std::move(*context);
    const GlApi& gl = drawer->context_->gl();
    drawer->state_ = std::make_unique<GlState>(gl);
    drawer->textures_ = std::make_unique<TextureCache>(gl, *drawer->state_, drawer->context_->hasDxt1());
    drawer->framebuffer_ = std::make_unique<OffscreenFramebuffer>(gl);
    auto pass2D = DrawList2DPass::create(gl, *drawer->state_, *drawer->textures_);
    if (!pass2D) return pass2D.error();
    drawer->pass2D_ = std::move(*pass2D);
    auto pass3D = MeshPass::create(gl, *drawer->state_, *drawer->textures_);
    if (!pass3D) return pass3D.error();
    drawer->pass3D_ = std::move(*pass3D);
    return drawer;
}

FrameDrawer::~FrameDrawer() = default;

bool FrameDrawer::begin(int width, int height, const glm::vec3& clear) {
    // Zeroed first, so that after a failed bind the draw calls do nothing.
    width_ = height_ = 0;
    if (!framebuffer_->bind(width, height)) return false;
    width_ = width;
    height_ = height;
    state_->forget();
    // glClear obeys the scissor and the depth mask, so both are set before it.
    state_->scissor(0, 0, 0, 0);
    state_->depth(true, true);
    const GlApi& gl = context_->gl();
    gl.glClearColor(clear.r, clear.g, clear.b, 1.f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void FrameDrawer::draw(const DrawList2D& list) {
    if (width_ > 0) pass2D_->draw(list, width_, height_);
}

void FrameDrawer::draw(const DrawList3D& list) {
    if (width_ > 0) pass3D_->draw(list);
}

void FrameDrawer::finish(Picture& into) {
    framebuffer_->read(into);
    pass3D_->sweep();
    textures_->sweep();
}

std::string FrameDrawer::rendererName() const {
    return context_->rendererName();
}

}  // namespace runtime::render
