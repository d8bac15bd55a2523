#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Texture.h"

namespace runtime::render {

// Flat 2-D drawing in screen pixels (origin top left, y down), built on the CPU once a frame and
// drawn in one pass: the camera picture behind the scene and the UI canvas over it.
struct Vertex2D {
    float x = 0, y = 0;                // pixels
    float u = 0, v = 0;                // texture coordinates, 0 to 1, v down
    std::uint32_t rgba = 0xffffffffu;  // straight alpha, red in the lowest byte
};

struct ClipRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels; a width of 0 clips nothing
};

// A run of triangles drawn with one texture and one clip rectangle.
struct DrawCommand2D {
    std::shared_ptr<const Texture> texture;  // null: the vertex colour alone
    // Changes whenever the texture's pixels change in place (a glyph atlas that grew), so the
    // drawer uploads it again; the same texture with the same revision is uploaded once.
    std::uint64_t textureRevision = 0;
    ClipRect clip;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle, into `vertices`
    std::vector<DrawCommand2D> commands;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace runtime::render
