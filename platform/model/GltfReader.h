#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/ModelReader.h"
#include "platform/model/ModelLimits.h"

namespace runtime {

// Reads a binary glTF 2.0 file (.glb) from untrusted bytes into one mesh and its material: the
// triangles of every primitive of every mesh, which must share one material; positions, and
// normals and texture coordinates where the file has them; the base colour, its PNG texture
// (decoded by our own bounded decoder and admitted against the picture memory), blending, and
// KHR_materials_unlit. Everything past the limits, or pointing outside the file, is refused.
class GltfReader {
public:
    static Result<Model> read(std::span<const std::uint8_t> bytes, const std::string& name,
                              PictureMemory& memory, const ModelLimits& limits = {});
};

}  // namespace runtime
