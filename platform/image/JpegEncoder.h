#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime {

// Encodes an RGBA picture as a baseline JPEG with 4:2:0 chroma; alpha is dropped.
class JpegEncoder {
public:
    // `quality` is clamped to 1..100. Returns an empty vector if the picture is not well formed,
    // a side exceeds what JPEG can store (65535), or the encoder fails.
    static std::vector<std::uint8_t> encode(const Picture& picture, int quality = 85);
};

}  // namespace runtime
