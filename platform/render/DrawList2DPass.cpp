/*
 * Uploads a frame's 2-D vertices and indices once, then replays the list's commands in order as
 * index ranges into that upload. Two programs share one vertex shader and one vertex layout, so a
 * command can switch between them without touching the arrays. Program, texture, blend, depth and
 * scissor changes go through the shared GlState, while uniforms are set directly on whichever
 * program is current.
 */
#include "platform/render/DrawList2DPass.h"

#include <cstddef>

namespace runtime::render {

namespace {

// Pixels map to clip space without negating y: on a 200 pixel high screen, y 0 becomes -1 and y
// 150 becomes 0.5. Row 0 is therefore the framebuffer's first row, and clip rectangles can be
// passed on with the same y.
const char* const kVertex = R"(#version 300 es
uniform vec2 screen;
in vec2 position;
in vec2 uv;
in vec4 colour;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = vec4(position.x * 2.0 / screen.x - 1.0, position.y * 2.0 / screen.y - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
in vec2 vUv;
in vec4 vColour;
out vec4 colour;
void main() {
    colour = texture(image, vUv) * vColour;
}
)";

// Commands without a texture: the vertex colour alone, no texel fetched. Most of a canvas's
// pixels are plain panels and buttons, and the software rasteriser's texture fetch is a large
// part of what a blended pixel costs.
const char* const kPlainFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
out vec4 colour;
void main() {
    colour = vColour;
}
)";

// Whether a command's indices lie in the list and name its vertices.
bool inBounds(const DrawList2D& list, const DrawCommand2D& c) {
    // Subtracting after the first test avoids a 32-bit sum that could wrap: with 6 indices, a
    // start of 4 leaves 2, so a count of 3 is refused.
    if (c.indexCount == 0 || c.firstIndex > list.indices.size() ||
        c.indexCount > list.indices.size() - c.firstIndex)
        return false;
    for (std::size_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
        if (list.indices[i] >= list.vertices.size()) return false;
    return true;
}

}  // namespace

Result<std::unique_ptr<DrawList2DPass>> DrawList2DPass::create(const GlApi& gl, GlState& state,
                                                               TextureCache& textures) {
    // Both programs bind the same attribute locations, 0 to 2, which the constructor's vertex
    // layout relies on.
    auto textured = ShaderProgram::build(gl, kVertex, kFragment, {{0, "position"}, {1, "uv"}, {2, "colour"}});
    if (!textured) return textured.error();
    auto plain =
        ShaderProgram::build(gl, kVertex, kPlainFragment, {{0, "position"}, {1, "uv"}, {2, "colour"}});
    if (!plain) return plain.error();
    return std::unique_ptr<DrawList2DPass>(
        new DrawList2DPass(gl, state, textures, std::move(*textured), std::move(*plain)));
}

DrawList2DPass::DrawList2DPass(const GlApi& gl, GlState& state, TextureCache& textures,
                               std::unique_ptr<ShaderProgram> textured, std::unique_ptr<ShaderProgram> plain)
    : gl_(gl),
      state_(state),
      textures_(textures),
      textured_(std::move(textured)),
      plain_(std::move(plain)),
      arrays_(gl, state, sizeof(Vertex2D),
              {{0, 2, GL_FLOAT, false, offsetof(Vertex2D, x)},
               {1, 2, GL_FLOAT, false, offsetof(Vertex2D, u)},
               {2, 4, GL_UNSIGNED_BYTE, true, offsetof(Vertex2D, rgba)}}) {
    texturedScreen_ = textured_->uniform("screen");
    plainScreen_ = plain_->uniform("screen");
    sampler_ = textured_->uniform("image");
}

void DrawList2DPass::draw(const DrawList2D& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty()) return;
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // Uniforms belong to a program and glUniform writes to the current one, so each program is
    // made current to get the screen size.
    state_.useProgram(plain_->id());
    gl_.glUniform2f(plainScreen_, w, h);
    state_.useProgram(textured_->id());
    gl_.glUniform2f(texturedScreen_, w, h);
    gl_.glUniform1i(sampler_, 0);
    arrays_.upload(list.vertices.data(), list.vertices.size() * sizeof(Vertex2D), list.indices);
    state_.depth(false, false);
    state_.blend(true);
    // Blending makes the order matter: later commands cover earlier ones.
    for (const DrawCommand2D& c : list.commands) {
        if (!inBounds(list, c)) continue;
        if (c.texture) {
            state_.useProgram(textured_->id());
            state_.bindTexture(textures_.texture(c.texture, c.textureRevision));
        } else {
            state_.useProgram(plain_->id());
        }
        state_.scissor(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        arrays_.draw(c.firstIndex, c.indexCount);
    }
    // A zero width lifts the clip, so the last command's rectangle does not cut off later drawing.
    state_.scissor(0, 0, 0, 0);
}

}  // namespace runtime::render
