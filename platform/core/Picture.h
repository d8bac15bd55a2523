#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace runtime {

// An 8-bit RGBA image in memory, rows top to bottom, no padding between rows.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // True when the sides are positive and the pixel buffer holds exactly width x height pixels;
    // encoders and the compressor refuse anything else rather than read past the buffer.
    bool wellFormed() const {
        if (width <= 0 || height <= 0) return false;
        const auto w = static_cast<std::size_t>(width);
        const auto h = static_cast<std::size_t>(height);
        if (w > rgba.max_size() / 4 / h) return false;
        return rgba.size() == w * h * 4;
    }
};

}  // namespace runtime
