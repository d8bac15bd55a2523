#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/core/DecodeBudget.h"
#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace runtime {

// One line on what a decoder passed over in a picture it still decoded.
using PictureNote = std::function<void(const std::string&)>;

struct PictureLimits {
    int maxSide = 8192;  // widest and tallest picture accepted, in pixels
    // Most pixels the file itself may hold, whatever size it is decoded at: a JPEG photo decoded
    // at a reduced size still costs the decoder time in proportion to its full size.
    std::size_t maxFilePixels = SIZE_MAX;
    // Most pixels decoded into memory for one picture (16 MiB of RGBA): a small file can claim a
    // huge picture. A JPEG counts at the reduced size it is decoded at (below).
    std::size_t maxPixels = 2048u * 2048u;
    // The longer side the picture is shown at; 0 keeps its own size. Larger pictures are decoded
    // small where the format allows (JPEG at 1/2, 1/4 or 1/8) and then scaled down to fit.
    int fitSide = 0;
    // Most memory the decoder itself may take for one picture beside its pixels: a progressive
    // JPEG keeps every coefficient of the whole picture, whatever size it is decoded at.
    std::size_t maxWorkingBytes = std::size_t{64} << 20;
    // Shared with the other decodes running at the same time, when given: a decode waits for
    // room for its pixels and working memory before it allocates them.
    DecodeBudget* budget = nullptr;
    // Told, when given, of what the decoder passed over in a picture it still decoded, one line
    // each: an orientation it cannot read leaves the picture as stored, and says why.
    PictureNote note;
};

// Decodes JPEG and PNG pictures from untrusted bytes (downloads). The sides are checked against the
// limits before any pixel memory is allocated, and anything suspect (truncation, bad checksums,
// decoder warnings) is an error rather than a half-decoded picture: one line saying why, the
// reason alone ("PNG: truncated, the file ends early"), for the caller to name the file. A JPEG
// comes out turned as its EXIF orientation says, the way it is meant to be seen, and CMYK as RGB.
class PictureDecoder {
public:
    // Chooses the format by its signature, not by any name or content type. Each format's own
    // entry decodes it the same way, the fit to `limits.fitSide` included.
    static Result<Picture> decode(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
    static Result<Picture> decodeJpeg(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
    static Result<Picture> decodePng(std::span<const std::uint8_t> bytes, PictureLimits limits = {});
};

}  // namespace runtime
