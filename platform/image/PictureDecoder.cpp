/*
 * Turns the bytes of a picture file into pixels ready to show. The leading bytes choose the
 * format, that format's decoder produces the pixels or an error that is passed straight back, and
 * the result is scaled to the size asked for. A JPEG takes one more step: its bytes are walked
 * again for EXIF data, and the scaled picture is turned accordingly.
 */
#include "platform/image/PictureDecoder.h"

#include <algorithm>
#include <array>

#include "platform/image/ExifOrientation.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/JpegMarkers.h"
#include "platform/image/PictureOrientation.h"
#include "platform/image/PictureScaler.h"
#include "platform/image/PngDecoder.h"

namespace runtime {

namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    // The size is tested first, so data shorter than the signature, empty data included, is a
    // mismatch and is not read past its end.
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

Picture fitted(Picture picture, const PictureLimits& limits) {
    // A JPEG may arrive here already reduced: for a fitSide of 500, a 3000x2000 photo is decoded
    // at 1/4 as 750x500, since 1/8 would give only 375, and this step does the rest.
    return limits.fitSide > 0 ? PictureScaler::fit(std::move(picture), limits.fitSide) : std::move(picture);
}

// The orientation a JPEG's EXIF data gives; one that cannot be read is told and taken as 1, for
// the picture itself decoded well.
int orientationOf(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    const auto exif = JpegMarkers::read(bytes).exif;
    if (!exif) return 1;
    auto orientation = ExifOrientation::read(*exif);
    if (orientation) return *orientation;
    // The callback is optional, and calling an empty std::function throws.
    if (limits.note) limits.note(orientation.error().message + "; the picture is shown as stored");
    return 1;
}

}  // namespace

Result<Picture> PictureDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    if (startsWith(bytes, kJpegSignature)) return decodeJpeg(bytes, limits);
    if (startsWith(bytes, kPngSignature)) return decodePng(bytes, limits);
    return Error{"not a JPEG or PNG picture"};
}

Result<Picture> PictureDecoder::decodeJpeg(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    auto decoded = JpegDecoder::decode(bytes, limits);
    if (!decoded) return decoded;
    // Turned once it is fitted, where it is smallest.
    return PictureOrientation::upright(fitted(std::move(*decoded), limits), orientationOf(bytes, limits));
}

Result<Picture> PictureDecoder::decodePng(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    auto decoded = PngDecoder::decode(bytes, limits);
    if (!decoded) return decoded;
    return fitted(std::move(*decoded), limits);
}

}  // namespace runtime
