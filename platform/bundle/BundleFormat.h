#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace runtime {

// The fixed part at the front of every bundle file; all numbers little-endian.
//
//   offset size
//        0    8  magic "TVBUNDLE"
//        8    4  format version (kBundleFormatVersion)
//       12    4  header size in bytes (kBundleHeaderSize)
//       16    8  payload size in bytes
//       24    4  CRC-32 (zlib) of the payload
//       28    4  reserved, 0
//       32       payload: CBOR of {"main": name, "templates": [...], "resources": {...}}
struct BundleFormat {
    static constexpr std::array<std::uint8_t, 8> kMagic{'T', 'V', 'B', 'U', 'N', 'D', 'L', 'E'};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 32;
};

// What a bundle from outside may hold at most. A file past any of these is refused whole.
struct BundleLimits {
    std::size_t maxFileBytes = 32u << 20;
    std::size_t maxObjects = 20000;          // scene objects over all templates
    std::size_t maxDepth = 64;               // nesting of the payload's maps and lists
    std::size_t maxStringBytes = 64u << 10;  // any text or key
};

}  // namespace runtime
