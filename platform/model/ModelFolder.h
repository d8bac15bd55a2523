#pragma once
#include <filesystem>

#include "platform/core/ModelReader.h"
#include "platform/model/ModelLimits.h"

namespace runtime {

// The model reader a host gives the world: the app's packaged models are the .glb files of one
// folder, named by their bare file names; a bundle's models come as bytes.
class ModelFolder final : public ModelReader {
public:
    explicit ModelFolder(std::filesystem::path folder, ModelLimits limits = {})
        : folder_(std::move(folder)), limits_(limits) {}

    Result<Model> readFile(const std::string& file, const std::string& name,
                           PictureMemory& memory) const override;
    Result<Model> readBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                            PictureMemory& memory) const override;

private:
    std::filesystem::path folder_;
    ModelLimits limits_;
};

}  // namespace runtime
