#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Texture.h"
#include "platform/files/Result.h"

namespace runtime {

class PictureMemory;

// Turns the app's picture files into the textures its sprites show. The host gives the world one
// (World::provide) when something will draw them; without one, a sprite is its name alone, so a
// headless run loads and plays the same.
class SpriteReader {
public:
    virtual ~SpriteReader() = default;
    // What names one of the app's pictures: a bare file name of letters, digits, '_', '-' and '.'
    // ending in ".png", never a path that could leave the pictures' folder.
    static bool isPictureFileName(const std::string& file);
    // A picture of the app's packaged pictures, by its file name inside their folder.
    virtual Result<std::shared_ptr<const Texture>> readFile(const std::string& file, const std::string& name,
                                                            PictureMemory& memory) const = 0;
    // A picture carried inside a downloaded bundle, as the bytes of its PNG file.
    virtual Result<std::shared_ptr<const Texture>> readBytes(std::span<const std::uint8_t> bytes,
                                                             const std::string& name,
                                                             PictureMemory& memory) const = 0;
};

}  // namespace runtime
