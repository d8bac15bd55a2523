/*
 * Draws a 3-D list in three steps that share one depth buffer: opaque meshes, transparent meshes,
 * then billboard quads. Meshes get their arrays from the MeshCache and are drawn one by one with
 * their own uniforms; quads go up as one streamed buffer and are drawn in runs, one texture each.
 * Programs, textures, vertex arrays, blending and depth go through the shared GlState, so repeated
 * settings cost nothing. Uniforms are set directly and go to the program in use, so useProgram has
 * to come before them.
 */
#include "platform/render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace runtime::render {

namespace {

// Lit per vertex from both sides (the meshes' winding follows no one convention): the software
// rasteriser's cost is in the fragments, so they only sample and multiply.
const char* const kMeshVertex = R"(#version 300 es
uniform mat4 viewProjection;
uniform mat4 model;
uniform mat4 normalMatrix;
uniform float lit;
uniform vec3 light;
uniform float ambient;
uniform float diffuse;
in vec3 position;
in vec3 normal;
in vec2 uv;
out float vShade;
out vec2 vUv;
void main() {
    vec3 n = mat3(normalMatrix) * normal;
    float facing = length(n) > 0.0 ? abs(dot(normalize(n), light)) : 1.0;
    vShade = mix(1.0, ambient + diffuse * facing, lit);
    vUv = uv;
    gl_Position = viewProjection * model * vec4(position, 1.0);
}
)";

// The shade scales the colour but not the alpha, so light never changes how transparent a mesh is.
const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
uniform vec4 colour;
in float vShade;
in vec2 vUv;
out vec4 outColour;
void main() {
    vec4 c = texture(image, vUv) * colour;
    outColour = vec4(c.rgb * vShade, c.a);
}
)";

// There is no model matrix here: the quads' corners arrive already in world space, and their
// colour comes per vertex.
const char* const kQuadVertex = R"(#version 300 es
uniform mat4 viewProjection;
in vec3 position;
in vec2 uv;
in vec4 colour;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D image;
in vec2 vUv;
in vec4 vColour;
out vec4 outColour;
void main() {
    outColour = texture(image, vUv) * vColour;
}
)";

// The picture's top row is drawn into GL's first row (the bottom of its clip space), so the frame
// reads back top row first as a picture holds it, without turning it over on the CPU.
const glm::mat4 kRowsTopFirst = glm::scale(glm::mat4(1.f), glm::vec3(1.f, -1.f, 1.f));

}  // namespace

Result<std::unique_ptr<MeshPass>> MeshPass::create(const GlApi& gl, GlState& state, TextureCache& textures) {
    // The locations must agree with the attribute pointers: the mesh ones with MeshCache::upload,
    // the quad ones with the list given to quads_ in the constructor.
    auto mesh =
        ShaderProgram::build(gl, kMeshVertex, kMeshFragment, {{0, "position"}, {1, "normal"}, {2, "uv"}});
    if (!mesh) return mesh.error();
    auto quad =
        ShaderProgram::build(gl, kQuadVertex, kQuadFragment, {{0, "position"}, {1, "uv"}, {2, "colour"}});
    if (!quad) return quad.error();
    return std::unique_ptr<MeshPass>(new MeshPass(gl, state, textures, std::move(*mesh), std::move(*quad)));
}

MeshPass::MeshPass(const GlApi& gl, GlState& state, TextureCache& textures,
                   std::unique_ptr<ShaderProgram> meshProgram, std::unique_ptr<ShaderProgram> quadProgram)
    : gl_(gl),
      state_(state),
      textures_(textures),
      meshes_(gl, state),
      meshProgram_(std::move(meshProgram)),
      quadProgram_(std::move(quadProgram)),
      quads_(gl, state, sizeof(BillboardVertex),
             {{0, 3, GL_FLOAT, false, offsetof(BillboardVertex, position)},
              {1, 2, GL_FLOAT, false, offsetof(BillboardVertex, uv)},
              {2, 4, GL_UNSIGNED_BYTE, true, offsetof(BillboardVertex, rgba)}}) {
    const ShaderProgram& m = *meshProgram_;
    // Filled by position, so the order must follow the struct's fields; they are all GLint, and a
    // swap would still compile. A uniform the program lacks gives -1, which GL ignores when it is
    // set.
    mesh_ = {m.uniform("viewProjection"), m.uniform("model"),   m.uniform("normalMatrix"),
             m.uniform("colour"),         m.uniform("lit"),     m.uniform("light"),
             m.uniform("ambient"),        m.uniform("diffuse"), m.uniform("image")};
    quad_ = {quadProgram_->uniform("viewProjection"), quadProgram_->uniform("image")};
}

void MeshPass::draw(const DrawList3D& list) {
    if (list.meshes.empty() && list.billboards.empty()) return;
    // Applied from right to left: view, projection, then the flip of y in clip space.
    const glm::mat4 viewProjection = kRowsTopFirst * list.projection * list.view;
    state_.useProgram(meshProgram_->id());
    gl_.glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The shader neither turns nor normalises this vector and compares it with view-space normals,
    // so lightDirection is taken as a unit vector in view space. With ambient 0.4, diffuse 0.6 and
    // a facing of 0.5 the shade is 0.4 + 0.6 * 0.5 = 0.7.
    gl_.glUniform3f(mesh_.light, -list.lightDirection.x, -list.lightDirection.y, -list.lightDirection.z);
    gl_.glUniform1f(mesh_.ambient, list.ambient);
    gl_.glUniform1f(mesh_.diffuse, list.diffuse);
    gl_.glUniform1i(mesh_.image, 0);

    // Opaque first, nearest first so that the depth test rejects what they hide before it is
    // shaded; then the transparent, farthest first (view space looks along +z), each over what is
    // behind it.
    order_.clear();
    for (const MeshDraw& d : list.meshes) {
        if (d.transparent) continue;
        // A mesh is placed by the view depth of its model origin, not by its nearest point.
        // Origins at 5, 2 and 9 are drawn as 2, 5, 9 here and as 9, 5, 2 in the transparent step;
        // the stable sort leaves equal depths in list order. The pointers lead into list.meshes
        // and are used only during this call.
        order_.emplace_back((list.view * d.model * glm::vec4(0.f, 0.f, 0.f, 1.f)).z, &d);
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    state_.blend(false);
    state_.depth(true, true);
    for (const auto& [depth, d] : order_) drawMesh(list, *d);

    order_.clear();
    for (const MeshDraw& d : list.meshes) {
        if (!d.transparent) continue;
        order_.emplace_back((list.view * d.model * glm::vec4(0.f, 0.f, 0.f, 1.f)).z, &d);
    }
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    state_.blend(true);
    // Transparent meshes are still hidden by opaque ones in front, but write no depth, so they
    // cannot reject one another or the quads drawn later.
    state_.depth(true, false);
    for (const auto& [depth, d] : order_) drawMesh(list, *d);

    drawQuads(list);
}

void MeshPass::drawMesh(const DrawList3D& list, const MeshDraw& d) {
    const MeshCache::Arrays arrays = meshes_.arrays(d.mesh);
    // Covers a null mesh and an unsound one, before any texture is looked up or uploaded for it.
    if (arrays.indexCount == 0) return;
    state_.useProgram(meshProgram_->id());
    // The revision is fixed at 0, so a texture already uploaded is not sent again for a mesh.
    state_.bindTexture(textures_.texture(d.texture, 0));
    // The inverse transpose keeps normals at right angles to a surface scaled unevenly: a model
    // stretched by 2 in x scales the normal's x by 0.5.
    const glm::mat4 normalMatrix = glm::transpose(glm::inverse(list.view * d.model));
    gl_.glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(d.model));
    gl_.glUniformMatrix4fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl_.glUniform4f(mesh_.colour, d.colour.r, d.colour.g, d.colour.b, d.colour.a);
    gl_.glUniform1f(mesh_.lit, d.unlit ? 0.f : 1.f);
    state_.bindVertexArray(arrays.vertexArray);
    // The index buffer comes with the bound vertex array, so the null pointer means an offset of 0
    // into it.
    gl_.glDrawElements(GL_TRIANGLES, arrays.indexCount, GL_UNSIGNED_INT, nullptr);
}

void MeshPass::drawQuads(const DrawList3D& list) {
    if (list.billboards.empty() || list.billboardVertices.empty()) return;
    const std::size_t vertexCount = list.billboardVertices.size();
    for (std::uint32_t i : list.billboardIndices)
        if (i >= vertexCount) return;  // a list built wrong draws no quads rather than read past it
    state_.useProgram(quadProgram_->id());
    const glm::mat4 viewProjection = kRowsTopFirst * list.projection * list.view;
    gl_.glUniformMatrix4fv(quad_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    gl_.glUniform1i(quad_.image, 0);
    // Leaves the quads' vertex array bound, which quads_.draw() relies on; the texture lookups in
    // the loop do not bind another.
    quads_.upload(list.billboardVertices.data(), vertexCount * sizeof(BillboardVertex),
                  list.billboardIndices);
    state_.blend(true);
    state_.depth(true, false);
    for (const BillboardCommand& c : list.billboards) {
        // A run outside the indices is skipped alone: of 12 indices, first 6 with count 6 passes,
        // first 9 with count 6 does not. The rest are drawn in list order, without sorting.
        if (!StreamedArrays::holds(list.billboardIndices.size(), c.firstIndex, c.indexCount)) continue;
        state_.bindTexture(textures_.texture(c.texture, 0));
        quads_.draw(c.firstIndex, c.indexCount);
    }
}

}  // namespace runtime::render
