/*
 * Turns each mesh into a vertex array with an interleaved vertex buffer and an index buffer, and
 * keeps them under the mesh's address. A lookup either returns the kept arrays or checks, uploads
 * and stores the mesh. Entries hold the mesh weakly, so the cache keeps no mesh alive, and sweep()
 * frees what belonged to those gone. Vertex arrays are bound through the shared GlState, which has
 * to outlive the cache.
 */
#include "platform/render/MeshCache.h"

#include <glm/geometric.hpp>
#include <vector>

namespace runtime::render {

namespace {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Later steps index the lists without checks and rely on this one. A mesh that passes has at least
// one triangle, hence vertices, and no negative index, so its ints can be drawn as
// GL_UNSIGNED_INT.
bool sound(const Mesh& m) {
    if (m.triangles.empty() || m.triangles.size() % 3 != 0) return false;
    if (!m.normals.empty() && m.normals.size() != m.vertices.size()) return false;
    if (!m.uvs.empty() && m.uvs.size() != m.vertices.size()) return false;
    for (int i : m.triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= m.vertices.size()) return false;
    return true;
}

// Each vertex's normal as the sum of its triangles' (their area weighs in), for meshes made without.
std::vector<glm::vec3> madeNormals(const Mesh& m) {
    std::vector<glm::vec3> normals(m.vertices.size(), glm::vec3(0.f));
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(m.triangles[t]);
        const auto b = static_cast<std::size_t>(m.triangles[t + 1]);
        const auto c = static_cast<std::size_t>(m.triangles[t + 2]);
        // The cross product is twice the triangle's area long: legs of 2 and 3 at a right angle
        // give 6. The sums keep that weight until upload() normalises them.
        const glm::vec3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    return normals;
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries_) release(entry);
}

void MeshCache::release(Entry& e) {
    if (e.arrays.vertexArray) {
        // GL drops the binding of a deleted vertex array and may reuse its name; going through 0
        // first keeps GlState from skipping the bind of a new array with that name.
        state_.bindVertexArray(0);
        gl_.glDeleteVertexArrays(1, &e.arrays.vertexArray);
    }
    if (e.buffers[0]) gl_.glDeleteBuffers(2, e.buffers);
}

MeshCache::Arrays MeshCache::arrays(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh) return {};
    // Found by identity alone, so changes to a mesh's lists after its first upload do not reach
    // the buffers.
    auto it = entries_.find(mesh.get());
    if (it != entries_.end()) {
        // A mesh at the address of one that is gone is another mesh.
        if (!it->second.source.owner_before(mesh) && !mesh.owner_before(it->second.source))
            return it->second.arrays;
        release(it->second);
        entries_.erase(it);
    }
    return entries_.emplace(mesh.get(), upload(mesh)).first->second.arrays;
}

MeshCache::Entry MeshCache::upload(const std::shared_ptr<const Mesh>& mesh) {
    Entry e;
    e.source = mesh;
    const Mesh& m = *mesh;
    // The empty entry is stored too, so an unsound mesh is checked once, not at every draw;
    // release() skips its zero names.
    if (!sound(m)) return e;
    const std::vector<glm::vec3> made = m.normals.empty() ? madeNormals(m) : std::vector<glm::vec3>{};
    const std::vector<glm::vec3>& normals = m.normals.empty() ? made : m.normals;
    std::vector<MeshVertex> vertices(m.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Triangles without area can leave a sum of zero, and dividing by that would put NaN in
        // the buffer.
        const float length = glm::length(normals[i]);
        vertices[i] = {m.vertices[i], length > 0 ? normals[i] / length : glm::vec3(0.f, 0.f, -1.f),
                       m.uvs.empty() ? glm::vec2(0.f) : m.uvs[i]};
    }
    gl_.glGenVertexArrays(1, &e.arrays.vertexArray);
    // Bound before the buffers, because the index buffer binding and the attribute pointers are
    // recorded in the current vertex array.
    state_.bindVertexArray(e.arrays.vertexArray);
    gl_.glGenBuffers(2, e.buffers);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, e.buffers[0]);
    gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.buffers[1]);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(int)),
                     m.triangles.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Locations 0, 1 and 2 are those MeshPass::create gives position, normal and uv.
    gl_.glEnableVertexAttribArray(0);
    gl_.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl_.glEnableVertexAttribArray(1);
    gl_.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl_.glEnableVertexAttribArray(2);
    gl_.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    e.arrays.indexCount = static_cast<GLsizei>(m.triangles.size());
    return e;
}

void MeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace runtime::render
