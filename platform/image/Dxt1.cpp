/*
 * Cuts an RGBA picture into 4x4 blocks, left to right and top to bottom, and has stb_dxt pack each
 * into 8 bytes. compress sizes its output with compressedSize and then advances a raw write
 * pointer through it, so the two must go on rounding the sides up to whole blocks in the same way.
 */
#include "platform/image/Dxt1.h"

#include <algorithm>
#include <array>
#include <cstring>

#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace runtime {

namespace {

constexpr int kBlockSide = 4;
constexpr std::size_t kBlockBytes = 8;

}  // namespace

std::size_t Dxt1::compressedSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Rounds up to whole blocks: a 5x4 picture takes (5 + 3) / 4 = 2 across and (4 + 3) / 4 = 1
    // down, so 16 bytes.
    const auto across = static_cast<std::size_t>((width + kBlockSide - 1) / kBlockSide);
    const auto down = static_cast<std::size_t>((height + kBlockSide - 1) / kBlockSide);
    return across * down * kBlockBytes;
}

Texture Dxt1::compress(const Picture& picture) {
    Texture texture;
    texture.format = TextureFormat::DXT1;
    if (!picture.wellFormed()) return texture;
    texture.width = picture.width;
    texture.height = picture.height;
    texture.data.resize(compressedSize(picture.width, picture.height));

    const auto stride = static_cast<std::size_t>(picture.width) * 4;
    const std::uint8_t* pixels = picture.rgba.data();
    std::array<std::uint8_t, kBlockSide * kBlockSide * 4> block{};
    std::uint8_t* out = texture.data.data();
    for (int by = 0; by < picture.height; by += kBlockSide) {
        for (int bx = 0; bx < picture.width; bx += kBlockSide) {
            const bool whole = bx + kBlockSide <= picture.width && by + kBlockSide <= picture.height;
            for (int y = 0; y < kBlockSide; ++y) {
                // Clamping repeats the last row: with height 6 and by = 4, rows 4, 5, 5, 5 are
                // read.
                const auto row = static_cast<std::size_t>(std::min(by + y, picture.height - 1));
                std::uint8_t* dest = block.data() + y * kBlockSide * 4;
                if (whole) {
                    std::memcpy(dest, pixels + row * stride + static_cast<std::size_t>(bx) * 4,
                                kBlockSide * 4);
                    continue;
                }
                for (int x = 0; x < kBlockSide; ++x) {
                    const auto column = static_cast<std::size_t>(std::min(bx + x, picture.width - 1));
                    std::memcpy(dest + x * 4, pixels + row * stride + column * 4, 4);
                }
            }
            // The 0 asks for a block without alpha; with alpha stb_dxt would write 16 bytes, twice
            // the step below.
            stb_compress_dxt_block(out, block.data(), 0, STB_DXT_NORMAL);
            out += kBlockBytes;
        }
    }
    return texture;
}

}  // namespace runtime
