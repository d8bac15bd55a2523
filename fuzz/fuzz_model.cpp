// Model files come inside downloaded bundles: any bytes must give a model or one error line, never a
// crash, an overread, an index past the vertices or an allocation the limits did not allow.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/PictureMemory.h"
#include "platform/model/GltfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto memory = std::make_shared<runtime::PictureMemory>(4u << 20);
    runtime::ModelLimits limits;
    limits.maxTextureSide = 512;
    const auto model = runtime::GltfReader::read(std::span(data, size), "fuzz", *memory, limits);
    if (model) {
        const auto& mesh = *model->mesh;
        if (mesh.vertices.size() > limits.maxVertices || mesh.triangles.size() % 3) __builtin_trap();
        for (int i : mesh.triangles)
            if (i < 0 || static_cast<std::size_t>(i) >= mesh.vertices.size()) __builtin_trap();
        if (!mesh.normals.empty() && mesh.normals.size() != mesh.vertices.size()) __builtin_trap();
        if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.vertices.size()) __builtin_trap();
    } else if (model.error().message.find('\n') != std::string::npos) {
        __builtin_trap();
    }
    return 0;
}
