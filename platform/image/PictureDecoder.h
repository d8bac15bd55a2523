#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/image/Picture.h"

namespace runtime {

struct PictureLimits {
    int maxSide = 8192;  // widest and tallest picture accepted, in pixels
};

struct DecodedPicture {
    std::optional<Picture> picture;
    std::string error;  // one line saying why there is no picture; empty on success
};

// Decodes JPEG and PNG pictures from untrusted bytes (downloads). The sides are checked against the
// limits before any pixel memory is allocated, and anything suspect (truncation, bad checksums,
// decoder warnings) is an error rather than a half-decoded picture.
class PictureDecoder {
public:
    // Chooses the format by its signature, not by any name or content type.
    static DecodedPicture decode(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
    static DecodedPicture decodeJpeg(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
    static DecodedPicture decodePng(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
};

}  // namespace runtime
