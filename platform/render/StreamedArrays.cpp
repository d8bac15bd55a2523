/*
 * Keeps one vertex array with a vertex and an index buffer whose contents are replaced at each
 * upload. The layout is recorded once in the constructor and stays valid, since uploads change the
 * buffers' storage and not their names. draw() binds nothing, so it has to follow upload() with no
 * other vertex array bound between.
 */
#include "platform/render/StreamedArrays.h"

namespace runtime::render {

StreamedArrays::StreamedArrays(const GlApi& gl, GlState& state, std::size_t stride,
                               std::initializer_list<Attribute> attributes)
    : gl_(gl), state_(state) {
    gl_.glGenVertexArrays(1, &vertexArray_);
    gl_.glGenBuffers(1, &vertices_);
    gl_.glGenBuffers(1, &indices_);
    state_.bindVertexArray(vertexArray_);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    for (const Attribute& a : attributes) {
        gl_.glEnableVertexAttribArray(a.location);
        gl_.glVertexAttribPointer(a.location, a.components, a.type, a.normalised ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(stride), reinterpret_cast<void*>(a.offset));
    }
}

StreamedArrays::~StreamedArrays() {
    // Keeps GlState from remembering a name that GL may hand out again.
    state_.bindVertexArray(0);
    gl_.glDeleteBuffers(1, &vertices_);
    gl_.glDeleteBuffers(1, &indices_);
    gl_.glDeleteVertexArrays(1, &vertexArray_);
}

void StreamedArrays::upload(const void* vertices, std::size_t vertexBytes,
                            const std::vector<std::uint32_t>& indices) {
    state_.bindVertexArray(vertexArray_);
    // The vertex array brings back its index buffer but not the GL_ARRAY_BUFFER binding, so only
    // this one is bound again.
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl_.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
}

void StreamedArrays::draw(std::uint32_t first, std::uint32_t count) const {
    // GL takes a byte offset: first 6 starts at byte 24.
    gl_.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

}  // namespace runtime::render
