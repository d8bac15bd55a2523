#pragma once

#include <string>

#include "platform/image/PictureDecoder.h"

namespace runtime {

// The one rule both decoders apply to a header before they allocate: both sides in 1..maxSide,
// and no more pixels in all than maxFilePixels. A refusal is the error line.
inline Result<void> checkPictureSides(const char* format, long long width, long long height,
                                      PictureLimits limits) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) return Error{std::string(format) + ": " + size + " has no pixels"};
    if (width > limits.maxSide || height > limits.maxSide) {
        return Error{std::string(format) + ": " + size + " exceeds the " + std::to_string(limits.maxSide) +
                     "-pixel limit"};
    }
    const auto pixels = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (pixels > limits.maxFilePixels) {
        return Error{std::string(format) + ": " + size + " is " + std::to_string(pixels) +
                     " pixels, over the " + std::to_string(limits.maxFilePixels) + "-pixel limit"};
    }
    return {};
}

// The pixels a decoder is about to allocate for, against the limit on one picture.
inline Result<void> checkPicturePixels(const char* format, long long width, long long height,
                                       PictureLimits limits) {
    const auto pixels = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (pixels <= limits.maxPixels) return {};
    return Error{std::string(format) + ": " + std::to_string(width) + "x" + std::to_string(height) + " is " +
                 std::to_string(pixels) + " pixels, over the " + std::to_string(limits.maxPixels) +
                 "-pixel limit"};
}

}  // namespace runtime
