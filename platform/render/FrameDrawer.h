#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/DrawList3D.h"

namespace runtime::render {

class GlContext;
class GlState;
class TextureCache;
class OffscreenFramebuffer;
class DrawList2DPass;
class MeshPass;

// Draws a frame's lists with GL into an offscreen framebuffer and reads it back as a picture. It
// knows draw lists only; what they hold is the builder's business.
class FrameDrawer {
public:
    // A drawer on a context of its own, or why GL cannot be had here.
    static Result<std::unique_ptr<FrameDrawer>> create();
    ~FrameDrawer();
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    // Starts a frame of that size filled with an opaque colour (0 to 1 a channel); false, with
    // nothing drawn, when the driver cannot draw a picture that large.
    bool begin(int width, int height, const glm::vec3& clear);
    // Lists are drawn in the order given, each over what is there.
    void draw(const DrawList2D& list);
    void draw(const DrawList3D& list);
    // The frame's pixels, rows top to bottom.
    void finish(Picture& into);
    std::string rendererName() const;

private:
    FrameDrawer() = default;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlState> state_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<OffscreenFramebuffer> framebuffer_;
    std::unique_ptr<DrawList2DPass> pass2D_;
    std::unique_ptr<MeshPass> pass3D_;
    int width_ = 0, height_ = 0;
};

}  // namespace runtime::render
