#pragma once
#include <memory>

#include "platform/files/Result.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/GlState.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/StreamedArrays.h"
#include "platform/render/TextureCache.h"

namespace runtime::render {

// Draws a DrawList2D over whatever the framebuffer holds: no depth, straight alpha blended, each
// command with its texture and clip rectangle (a command without one by a program that fetches
// no texel).
class DrawList2DPass {
public:
    static Result<std::unique_ptr<DrawList2DPass>> create(const GlApi& gl, GlState& state,
                                                          TextureCache& textures);

    // Into the bound framebuffer of that size in pixels. Commands whose indices reach past the
    // list are skipped, so a list built wrong draws less, never reads outside its buffers.
    void draw(const DrawList2D& list, int width, int height);

private:
    DrawList2DPass(const GlApi& gl, GlState& state, TextureCache& textures,
                   std::unique_ptr<ShaderProgram> textured, std::unique_ptr<ShaderProgram> plain);
    const GlApi& gl_;
    GlState& state_;
    TextureCache& textures_;
    std::unique_ptr<ShaderProgram> textured_, plain_;
    GLint texturedScreen_ = -1, plainScreen_ = -1, sampler_ = -1;
    StreamedArrays arrays_;
};

}  // namespace runtime::render
