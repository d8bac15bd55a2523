#pragma once
#include <memory>
#include <vector>

#include "platform/files/Result.h"
#include "platform/render/DrawList3D.h"
#include "platform/render/GlState.h"
#include "platform/render/MeshCache.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/StreamedArrays.h"
#include "platform/render/TextureCache.h"

namespace runtime::render {

// Draws a DrawList3D with the depth test: opaque meshes nearest first, then transparent ones
// farthest first, then the quads, blended and leaving the depth as it was.
class MeshPass {
public:
    static Result<std::unique_ptr<MeshPass>> create(const GlApi& gl, GlState& state, TextureCache& textures);

    void draw(const DrawList3D& list);
    // At the end of a frame: the arrays of meshes that are gone.
    void sweep() { meshes_.sweep(); }

private:
    MeshPass(const GlApi& gl, GlState& state, TextureCache& textures,
             std::unique_ptr<ShaderProgram> meshProgram, std::unique_ptr<ShaderProgram> quadProgram);
    void drawMesh(const DrawList3D& list, const MeshDraw& draw);
    void drawQuads(const DrawList3D& list);

    const GlApi& gl_;
    GlState& state_;
    TextureCache& textures_;
    MeshCache meshes_;
    std::unique_ptr<ShaderProgram> meshProgram_, quadProgram_;
    struct {
        GLint viewProjection, model, normalMatrix, colour, lit, light, ambient, diffuse, image;
    } mesh_{};
    struct {
        GLint viewProjection, image;
    } quad_{};
    StreamedArrays quads_;
    // The order of this frame's meshes, its room kept from frame to frame.
    std::vector<std::pair<float, const MeshDraw*>> order_;
};

}  // namespace runtime::render
