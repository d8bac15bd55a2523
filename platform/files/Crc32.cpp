#include "platform/files/Crc32.h"

#include <zlib.h>

namespace runtime {

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // crc32_z takes a size_t length, so a payload larger than 4 GiB needs no splitting.
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

std::uint32_t crc32(std::string_view bytes) {
    return crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace runtime
