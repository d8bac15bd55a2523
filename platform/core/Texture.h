#pragma once

#include <cstdint>
#include <vector>

namespace runtime {

enum class TextureFormat { RGBA32, DXT1 };

// Pixel data ready for the renderer: RGBA32 holds 4 bytes per pixel, DXT1 8 bytes per 4x4 block
// (blocks row by row, partial blocks at the right and bottom edges included).
struct Texture {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    std::vector<std::uint8_t> data;
};

}  // namespace runtime
