#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "content/models/MeshBuilder.h"

namespace content {

// How a model's surface looks: its texture (a PNG file's bytes, kept as they are) times `colour`.
struct Look {
    std::vector<std::uint8_t> png;
    glm::vec4 colour{1.f};
    bool transparent = false;
    bool unlit = false;
};

// Writes one model as a binary glTF file: a single mesh of one triangle list and its material.
class GlbWriter {
public:
    // False, after printing why, when the file cannot be written.
    static bool write(const std::filesystem::path& file, const std::string& name, const MeshBuilder& mesh,
                      const Look& look);
};

}  // namespace content
