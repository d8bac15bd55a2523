/*
 * Reads a binary glTF file into one mesh and one material. read has the container and the JSON's
 * shape checked before the library parses the bytes, with file access stubbed out and images sent
 * to our PNG decoder. convert then merges the primitives of the meshes through appendPrimitive and
 * builds the material, whose texture is admitted to the picture memory. Errors travel up as
 * results, and read puts the model's name in front of them.
 */
#include "platform/model/GltfReader.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include "platform/core/PictureMemory.h"
#include "platform/image/PictureDecoder.h"
#include "platform/model/AccessorReader.h"
#include "platform/model/GlbContainer.h"
#include "platform/model/GltfShapeCheck.h"

namespace runtime {

namespace {

// Everything a model needs is inside it; the library is never let near the file system.
tinygltf::FsCallbacks noFiles() {
    // These callbacks answer that no file exists and fail reads and writes, so a reference to an
    // outside file ends in an error.
    tinygltf::FsCallbacks fs{};
    fs.FileExists = [](const std::string&, void*) { return false; };
    fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
    fs.ReadWholeFile = [](std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
        if (err) *err = "a model may not name other files";
        return false;
    };
    fs.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    };
    return fs;
}

// The library hands each image's bytes here; our PNG decoder checks them as it does any download.
bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    // `user` is the ModelLimits pointer that read gave to SetImageLoader.
    const auto& limits = *static_cast<const ModelLimits*>(user);
    PictureLimits pictureLimits;
    pictureLimits.maxSide = limits.maxTextureSide;
    auto picture = PictureDecoder::decodePng(
        std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(std::max(size, 0))), pictureLimits);
    if (!picture) {
        if (err) *err = "texture: " + picture.error().message;
        return false;
    }
    image->width = picture->width;
    image->height = picture->height;
    // Describes the decoded pixels as four 8-bit channels. textureOf relies on this when it
    // expects width * height * 4 bytes.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(picture->rgba);
    return true;
}

// The library's own message, one line and short: it may quote the file.
std::string firstLine(const std::string& text) {
    // Without a newline, find returns npos and substr keeps the whole text.
    std::string line = text.substr(0, text.find('\n'));
    // A line of 250 bytes becomes its first 200 and three dots.
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    return line.empty() ? std::string("the file is not a glTF model") : line;
}

// Appends one primitive to the shared mesh. An error can leave triangles already added, so the
// caller must drop the mesh on failure, as convert does.
Result<void> appendPrimitive(const tinygltf::Primitive& p, const AccessorReader& accessors,
                             const ModelLimits& limits, Mesh& mesh) {
    // -1 is the library's value for a mode that was not given, and glTF's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return Error{"only triangle lists are read"};
    auto attribute = [&](const char* key) {
        auto it = p.attributes.find(key);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) return Error{"a primitive has no positions"};
    // What earlier primitives left of the vertex limit. Each one is held to it, so the total stays
    // within the limit and this subtraction cannot wrap.
    const std::size_t room = limits.maxVertices - mesh.vertices.size();
    auto positions = accessors.vec3s(attribute("POSITION"), room);
    if (!positions) return positions.error();
    // `base` is taken before anything is appended: it is the place where this primitive's first
    // vertex will go.
    const std::size_t base = mesh.vertices.size(), count = positions->size();
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    if (attribute("NORMAL") >= 0) {
        auto n = accessors.vec3s(attribute("NORMAL"), room);
        if (!n) return n.error();
        normals = std::move(*n);
    }
    if (attribute("TEXCOORD_0") >= 0) {
        auto t = accessors.vec2s(attribute("TEXCOORD_0"), room);
        if (!t) return t.error();
        uvs = std::move(*t);
    }
    if ((!normals.empty() && normals.size() != count) || (!uvs.empty() && uvs.size() != count))
        return Error{"a primitive's normals or texture coordinates do not match its positions"};
    // Every primitive brings both lists or neither, so that each stays as long as the positions.
    if (base > 0 && (mesh.normals.empty() != normals.empty() || mesh.uvs.empty() != uvs.empty()))
        return Error{"primitives differ in which attributes they have"};
    std::vector<std::uint32_t> indices;
    // Without an index accessor the vertices are used in order, so six vertices give 0 to 5, two
    // triangles. The index limit applies in both cases.
    if (p.indices >= 0) {
        auto i = accessors.indices(p.indices, limits.maxIndices - mesh.triangles.size());
        if (!i) return i.error();
        indices = std::move(*i);
    } else {
        if (count > limits.maxIndices - mesh.triangles.size()) return Error{"too many triangles"};
        for (std::uint32_t i = 0; i < count; ++i) indices.push_back(i);
    }
    if (indices.size() % 3 != 0) return Error{"a primitive's indices are not whole triangles"};
    for (auto i : indices) {
        // Checked against this primitive's own count, before the shift; otherwise an index too
        // large could reach a vertex of another primitive or none at all.
        if (i >= count)
            return Error{fmt::format("index {} names no vertex (the primitive has {})", i, count)};
        // Indices count from the primitive's own first vertex, so they are shifted: with 4
        // vertices already in the mesh, index 2 becomes 6.
        mesh.triangles.push_back(static_cast<int>(base + i));
    }
    mesh.vertices.insert(mesh.vertices.end(), positions->begin(), positions->end());
    mesh.normals.insert(mesh.normals.end(), normals.begin(), normals.end());
    mesh.uvs.insert(mesh.uvs.end(), uvs.begin(), uvs.end());
    return {};
}

// A negative index means no texture and gives a null pointer as a success, not an error.
Result<std::shared_ptr<const Texture>> textureOf(const tinygltf::Model& m, int index, PictureMemory& memory) {
    if (index < 0) return std::shared_ptr<const Texture>();
    if (static_cast<std::size_t>(index) >= m.textures.size()) return Error{"a material names no texture"};
    // A glTF texture refers to its image by index, so there are two lookups and both indices need
    // their own check.
    const int source = m.textures[static_cast<std::size_t>(index)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= m.images.size())
        return Error{"a texture names no image"};
    const auto& image = m.images[static_cast<std::size_t>(source)];
    // The pixel count must agree with the stated size, so that later users of the texture can
    // trust width and height.
    if (image.width <= 0 || image.height <= 0 || image.component != 4 ||
        image.image.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return Error{"a texture's image was not decoded"};
    // The model is const here, so the pixels are copied into the texture, which then no longer
    // depends on the parsed model.
    Texture texture{image.width, image.height, TextureFormat::RGBA32, image.image};
    auto admitted = memory.admit(std::move(texture));
    if (!admitted) return Error{"texture: " + admitted.error().message};
    return *admitted;
}

Result<std::shared_ptr<const Material>> materialOf(const tinygltf::Model& m, int index,
                                                   const std::string& name, PictureMemory& memory) {
    auto material = std::make_shared<Material>();
    material->name = name;
    // A primitive without a material still gets one, with the name set and the other fields at
    // their defaults.
    if (index < 0) return std::shared_ptr<const Material>(std::move(material));
    if (static_cast<std::size_t>(index) >= m.materials.size()) return Error{"a primitive names no material"};
    const auto& source = m.materials[static_cast<std::size_t>(index)];
    const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
    // A factor that does not have four entries is passed over, and the material keeps its default
    // colour.
    if (factor.size() == 4)
        for (int c = 0; c < 4; ++c) {
            const double v = factor[static_cast<std::size_t>(c)];
            // Written so that NaN fails as well.
            if (!(v >= 0 && v <= 1)) return Error{"a base colour lies outside 0 to 1"};
            material->colour[c] = static_cast<float>(v);
        }
    auto texture = textureOf(m, source.pbrMetallicRoughness.baseColorTexture.index, memory);
    if (!texture) return texture.error();
    material->texture = std::move(*texture);
    // Any alpha mode other than BLEND leaves the material not transparent.
    material->transparent = source.alphaMode == "BLEND";
    material->unlit = source.extensions.count("KHR_materials_unlit") > 0;
    return std::shared_ptr<const Material>(std::move(material));
}

// Walks the meshes directly and does not visit nodes, so node transforms are not applied and
// positions stay as the accessors give them.
Result<Model> convert(const tinygltf::Model& m, const std::string& name, PictureMemory& memory,
                      const ModelLimits& limits) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    AccessorReader accessors(m);
    // The marker cannot be -1, because that is the index of a primitive without a material. One
    // primitive with -1 and another with 0 count as different materials.
    int materialIndex = -2;  // none seen yet
    for (const auto& source : m.meshes)
        for (const auto& p : source.primitives) {
            if (materialIndex != -2 && p.material != materialIndex)
                return Error{"the primitives use different materials (a model has one)"};
            materialIndex = p.material;
            if (auto added = appendPrimitive(p, accessors, limits, *mesh); !added) return added.error();
        }
    if (mesh->vertices.empty()) return Error{"the model has no triangles"};
    // Materials are built after the geometry has passed, so a model with bad geometry never takes
    // room in the picture memory.
    auto material = materialOf(m, std::max(materialIndex, -1), name, memory);
    if (!material) return material.error();
    return Model{std::move(mesh), std::move(*material)};
}

}  // namespace

Result<Model> GltfReader::read(std::span<const std::uint8_t> bytes, const std::string& name,
                               PictureMemory& memory, const ModelLimits& limits) {
    auto refuse = [&](const std::string& why) { return Error{"cannot read model " + name + ": " + why}; };
    auto chunks = GlbContainer::split(bytes, limits);
    if (!chunks) return refuse(chunks.error().message);
    // The binary chunk's size is passed along with the JSON. Both checks must stay ahead of the
    // load, as the library would otherwise parse a file that has not been checked.
    if (auto shape = GltfShapeCheck::check(chunks->json, chunks->binary.size(), limits); !shape)
        return refuse(shape.error().message);
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(noFiles());
    // The loader wants a non-const pointer, hence the copy. It must live until
    // LoadBinaryFromMemory returns, since decodeImage reads it during the load.
    ModelLimits imageLimits = limits;
    loader.SetImageLoader(decodeImage, &imageLimits);
    tinygltf::Model model;
    std::string err, warn;
    // The narrowing of the size loses nothing: split has already required it to equal the header's
    // 32-bit length.
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                     static_cast<unsigned int>(bytes.size())))
        return refuse(firstLine(err));
    auto converted = convert(model, name, memory, limits);
    if (!converted) return refuse(converted.error().message);
    return converted;
}

}  // namespace runtime
