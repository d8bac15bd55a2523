#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace runtime {

// The CRC-32 of zlib and PNG (polynomial 0xEDB88320), the checksum of the project's file formats.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t crc32(std::string_view bytes);

}  // namespace runtime
