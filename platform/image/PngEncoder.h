#pragma once

#include <cstdint>
#include <vector>

#include "platform/image/Picture.h"

namespace runtime {

// Encodes an RGBA picture as a PNG (8 bits per channel with alpha).
class PngEncoder {
public:
    // Returns an empty vector if the picture is not well formed or the encoder fails.
    static std::vector<std::uint8_t> encode(const Picture& picture);
};

}  // namespace runtime
