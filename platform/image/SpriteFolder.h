#pragma once
#include <filesystem>

#include "platform/core/SpriteReader.h"

namespace runtime {

// The sprite reader a host gives the world: the app's packaged pictures are the PNG files of one
// folder, named by their bare file names, decoded by the same bounded decoder as any download.
class SpriteFolder final : public SpriteReader {
public:
    // Far above the few kilobytes of each of ours.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxSide = 2048;

    explicit SpriteFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    Result<std::shared_ptr<const Texture>> readFile(const std::string& file, const std::string& name,
                                                    PictureMemory& memory) const override;
    Result<std::shared_ptr<const Texture>> readBytes(std::span<const std::uint8_t> bytes,
                                                     const std::string& name,
                                                     PictureMemory& memory) const override;

private:
    std::filesystem::path folder_;
};

}  // namespace runtime
