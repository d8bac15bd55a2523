#pragma once

#include <optional>
#include <string>

#include "platform/image/PictureDecoder.h"

namespace runtime {

// The one rule both decoders apply to a header before they allocate: both sides in 1..maxSide.
// Returns the error line, or nothing when the sides are acceptable.
inline std::optional<std::string> checkPictureSides(const char* format, long long width, long long height,
                                                    PictureLimits limits) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return std::string(format) + ": " + size + " has no pixels";
    if (width > limits.maxSide || height > limits.maxSide) {
        return std::string(format) + ": " + size + " exceeds the " + std::to_string(limits.maxSide) +
               "-pixel limit";
    }
    return std::nullopt;
}

// The pixels a decoder is about to allocate for, against the limit on one picture.
inline std::optional<std::string> checkPicturePixels(const char* format, long long width, long long height,
                                                     PictureLimits limits) {
    const auto pixels = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (pixels <= limits.maxPixels) return std::nullopt;
    return std::string(format) + ": " + std::to_string(width) + "x" + std::to_string(height) + " is " +
           std::to_string(pixels) + " pixels, over the " + std::to_string(limits.maxPixels) + "-pixel limit";
}

}  // namespace runtime
