#pragma once
#include <memory>
#include <unordered_map>

#include "platform/core/Resources.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlState.h"

namespace runtime::render {

// Vertex arrays for meshes, made once per mesh: positions, normals (made from the triangles when
// the mesh has none) and texture coordinates; the arrays of meshes nobody holds are deleted at
// the end of the frame.
class MeshCache {
public:
    MeshCache(const GlApi& gl, GlState& state) : gl_(gl), state_(state) {}
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    struct Arrays {
        GLuint vertexArray = 0;
        GLsizei indexCount = 0;
    };
    // The mesh's arrays; an index count of 0 for a mesh with nothing sound to draw (no triangles,
    // an index past its vertices, lists of the wrong length).
    Arrays arrays(const std::shared_ptr<const Mesh>& mesh);
    void sweep();

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        Arrays arrays;
        GLuint buffers[2] = {0, 0};
    };
    const GlApi& gl_;
    GlState& state_;
    std::unordered_map<const Mesh*, Entry> entries_;
    Entry upload(const std::shared_ptr<const Mesh>& mesh);
    void release(Entry& e);
};

}  // namespace runtime::render
