#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace runtime {

// Bits that differ between two 32-byte binary descriptors: four word-wide population counts,
// cheap enough to compare thousands of pairs in a frame without a library call for each.
inline int hammingDistance(const std::uint8_t* a, const std::uint8_t* b) {
    int bits = 0;
    for (int word = 0; word < 4; ++word) {
        std::uint64_t x, y;
        std::memcpy(&x, a + 8 * word, 8);
        std::memcpy(&y, b + 8 * word, 8);
        bits += std::popcount(x ^ y);
    }
    return bits;
}

}  // namespace runtime
