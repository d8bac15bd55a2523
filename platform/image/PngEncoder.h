#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime {

// How hard the encoder works: the smallest file, or a file about a tenth larger made several
// times faster (a screen-sized picture saved while the app runs).
enum class PngEffort { Smallest, Fastest };

// Encodes an RGBA picture as a PNG (8 bits per channel with alpha).
class PngEncoder {
public:
    // Returns an empty vector if the picture is not well formed or the encoder fails.
    static std::vector<std::uint8_t> encode(const Picture& picture, PngEffort effort = PngEffort::Smallest);
};

}  // namespace runtime
