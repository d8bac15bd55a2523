/*
 * Packs a mesh and its look into a glTF model held in memory, then saves it as one binary file.
 * The vertex arrays, the indices and the optional PNG go one after another into a single byte
 * buffer, and views mark out each stretch of it. The model's parts refer to one another by index;
 * with one primitive, material, node and scene to a file, those indices are plain zeros. The
 * buffer has to exist before the first accessor is added, since the helper appends to buffer 0.
 */
#include "content/models/GlbWriter.h"

#include <tiny_gltf.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace content {

namespace {

// Appends the values to the one buffer, as a view and an accessor of them.
template <class T>
int addAccessor(tinygltf::Model& m, const std::vector<T>& values, int componentType, int type, int target) {
    // glTF wants an accessor's offset to be a multiple of its component size, which is 4 for the
    // floats and 32-bit indices stored here. The reference holds only as long as no further buffer
    // is added to the model.
    auto& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    // The bytes are copied as they lie in memory. No stride is set on the view, so readers take
    // the elements as tightly packed, 12 bytes for a vec3 of floats.
    const auto* raw = reinterpret_cast<const unsigned char*>(values.data());
    data.insert(data.end(), raw, raw + view.byteLength);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    a.count = values.size();
    // The format requires bounds for positions; normals are VEC3 too and simply get them as well.
    // The floats run x, y, z, x and so on, so i % 3 picks the axis: i = 7 is the y of the third
    // vertex.
    if (type == TINYGLTF_TYPE_VEC3) {
        std::vector<double> lo(3, 1e30), hi(3, -1e30);
        const auto* f = reinterpret_cast<const float*>(values.data());
        for (std::size_t i = 0; i < a.count * 3; ++i) {
            lo[i % 3] = std::min(lo[i % 3], static_cast<double>(f[i]));
            hi[i % 3] = std::max(hi[i % 3], static_cast<double>(f[i]));
        }
        a.minValues = lo;
        a.maxValues = hi;
    }
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

}  // namespace

bool GlbWriter::write(const std::filesystem::path& file, const std::string& name, const MeshBuilder& mesh,
                      const Look& look) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "tarvena_model_maker";
    m.buffers.emplace_back();
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = addAccessor(m, mesh.positions, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                           TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["NORMAL"] = addAccessor(m, mesh.normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                                         TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["TEXCOORD_0"] = addAccessor(m, mesh.uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2,
                                             TINYGLTF_TARGET_ARRAY_BUFFER);
    p.indices = addAccessor(m, mesh.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                            TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    p.material = 0;

    tinygltf::Material material;
    material.name = name;
    material.pbrMetallicRoughness.baseColorFactor = {look.colour.r, look.colour.g, look.colour.b,
                                                     look.colour.a};
    // glTF counts a missing metallic factor as 1, so zero has to be set for a surface that is not
    // metal.
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 1;
    // In the default mode, OPAQUE, readers ignore the alpha of both colour and texture.
    if (look.transparent) material.alphaMode = "BLEND";
    if (look.unlit) material.extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
    if (look.unlit) m.extensionsUsed.push_back("KHR_materials_unlit");
    if (!look.png.empty()) {
        auto& data = m.buffers[0].data;
        while (data.size() % 4) data.push_back(0);
        // The view gets no target, as it holds neither vertices nor indices.
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = look.png.size();
        data.insert(data.end(), look.png.begin(), look.png.end());
        m.bufferViews.push_back(view);
        tinygltf::Image image;
        image.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
        image.mimeType = "image/png";
        m.images.push_back(image);
        tinygltf::Sampler sampler;
        // Nearest filtering keeps a texel's colour from mixing with that of its neighbour, so
        // palette swatches stay apart.
        sampler.magFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        sampler.minFilter = TINYGLTF_TEXTURE_FILTER_NEAREST;
        m.samplers.push_back(sampler);
        tinygltf::Texture texture;
        texture.source = 0;
        texture.sampler = 0;
        m.textures.push_back(texture);
        material.pbrMetallicRoughness.baseColorTexture.index = 0;
    }
    m.materials.push_back(material);
    tinygltf::Mesh gltfMesh;
    gltfMesh.name = name;
    gltfMesh.primitives.push_back(p);
    m.meshes.push_back(gltfMesh);
    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes.push_back(0);
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    // The PNG already lies in the buffer; nothing is to be encoded again.
    writer.SetImageWriter([](const std::string*, const std::string*, const tinygltf::Image*, bool,
                             std::string*, void*) { return true; },
                          nullptr);
    // The flags, in order: embed the images, embed the buffers, no pretty printing, binary
    // container.
    if (!writer.WriteGltfSceneToFile(&m, file.string(), true, true, false, true)) {
        std::fprintf(stderr, "tarvena_model_maker: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace content
