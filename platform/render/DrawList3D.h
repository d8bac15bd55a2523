#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/core/Resources.h"
#include "platform/core/Texture.h"

namespace runtime::render {

// One mesh placed in the world with its look.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1.f};
    glm::vec4 colour{1.f};                   // times the texture's texels
    std::shared_ptr<const Texture> texture;  // null: the colour alone
    bool transparent = false;                // blended, after the opaque, farthest first
    bool unlit = false;
};

// A corner of a camera-facing quad, already in world space.
struct BillboardVertex {
    glm::vec3 position{0.f};
    glm::vec2 uv{0.f};
    std::uint32_t rgba = 0xffffffffu;  // straight alpha, red in the lowest byte
};

// A run of quads (six indices each) drawn with one texture.
struct BillboardCommand {
    std::shared_ptr<const Texture> texture;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// The 3-D part of a frame, as seen from one camera: plain view and projection matrices, one
// directional light and ambient, meshes, and blended quads (particles) drawn over them.
struct DrawList3D {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 lightDirection{0.f, -1.f, 0.f};  // in view space, the way the light travels
    float ambient = 0.35f;
    float diffuse = 0.65f;
    std::vector<MeshDraw> meshes;
    std::vector<BillboardVertex> billboardVertices;
    std::vector<std::uint32_t> billboardIndices;
    std::vector<BillboardCommand> billboards;
    // Meshes of shown renderers left out as they could not show (scaled to nothing, out of view).
    std::size_t culled = 0;

    void clear() {
        culled = 0;
        meshes.clear();
        billboardVertices.clear();
        billboardIndices.clear();
        billboards.clear();
    }
};

}  // namespace runtime::render
