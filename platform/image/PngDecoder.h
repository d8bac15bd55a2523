/*
 * Declares the PNG decoder, whose limits must be passed explicitly, unlike those of
 * PictureDecoder.
 */
#pragma once

#include <cstdint>
#include <span>

#include "platform/image/PictureDecoder.h"

namespace runtime {

// libspng behind PictureDecoder::decodePng.
class PngDecoder {
public:
    static Result<Picture> decode(std::span<const std::uint8_t> bytes, PictureLimits limits);
};

}  // namespace runtime
