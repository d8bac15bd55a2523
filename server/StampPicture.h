#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvena {

// An encoded picture as served to the client.
struct StampPicture {
    std::string contentType;  // "image/jpeg" or "image/png"
    std::vector<std::uint8_t> bytes;
};

}  // namespace tarvena
