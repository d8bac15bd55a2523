#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Resources.h"
#include "platform/files/Result.h"

namespace runtime {

class PictureMemory;

// What one model file holds for the runtime: the triangles a renderer draws and how they look.
struct Model {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
};

// Turns model files into meshes and materials. The host gives the world one (World::provide)
// when something will look at the meshes; without one, the scene loader keeps each model's name
// with an empty mesh and a plain material, so a headless run loads and plays the same.
class ModelReader {
public:
    virtual ~ModelReader() = default;
    // What names one of the app's models: a bare file name of letters, digits, '_', '-' and '.'
    // ending in ".glb", never a path that could leave the models' folder.
    static bool isModelFileName(const std::string& file);
    // A model of the app's packaged models, by its file name inside their folder.
    virtual Result<Model> readFile(const std::string& file, const std::string& name,
                                   PictureMemory& memory) const = 0;
    // A model carried inside a downloaded bundle; `label` names it in errors.
    virtual Result<Model> readBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                    PictureMemory& memory) const = 0;
};

}  // namespace runtime
