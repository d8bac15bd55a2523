#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlState.h"

namespace runtime::render {

// A vertex array whose vertices and indices are replaced whole every frame (draw lists built on
// the CPU), drawn in runs of indices.
class StreamedArrays {
public:
    struct Attribute {
        GLuint location;
        GLint components;
        GLenum type;
        bool normalised;
        std::size_t offset;
    };
    StreamedArrays(const GlApi& gl, GlState& state, std::size_t stride,
                   std::initializer_list<Attribute> attributes);
    ~StreamedArrays();
    StreamedArrays(const StreamedArrays&) = delete;
    StreamedArrays& operator=(const StreamedArrays&) = delete;

    // Binds the array with these contents; the driver gives fresh storage instead of waiting on
    // the last frame's draws.
    void upload(const void* vertices, std::size_t vertexBytes, const std::vector<std::uint32_t>& indices);
    // Whether a run lies within `indexCount` indices and holds any.
    static bool holds(std::size_t indexCount, std::uint32_t first, std::uint32_t count) {
        return count > 0 && first <= indexCount && count <= indexCount - first;
    }
    // Draws a run of the uploaded indices as triangles.
    void draw(std::uint32_t first, std::uint32_t count) const;

private:
    const GlApi& gl_;
    GlState& state_;
    GLuint vertexArray_ = 0, vertices_ = 0, indices_ = 0;
};

}  // namespace runtime::render
