#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace runtime::test {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The IHDR chunk always follows the 8-byte signature: length (4), "IHDR" (4), width, height, ... and
// its CRC over type and data at byte 29. The CRC is recomputed so the lie passes the checksum.
inline std::vector<std::uint8_t> withPngSides(std::vector<std::uint8_t> png, std::uint32_t width,
                                              std::uint32_t height) {
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    putBigEndian32(png, 29, crc32(png.data() + 12, 17));
    return png;
}

// Rewrites the sides in the baseline frame header (FFC0: length, precision, height, width).
inline std::vector<std::uint8_t> withJpegSides(std::vector<std::uint8_t> jpeg, std::uint16_t width,
                                               std::uint16_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("no baseline frame header");
}

// Offset of the first IDAT chunk's data (after its length and type).
inline std::size_t firstIdatData(const std::vector<std::uint8_t>& png) {
    const std::array<std::uint8_t, 4> idat{'I', 'D', 'A', 'T'};
    const auto it = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    if (it == png.end()) throw std::runtime_error("no IDAT");
    return static_cast<std::size_t>(it - png.begin()) + 4;
}

}  // namespace runtime::test
