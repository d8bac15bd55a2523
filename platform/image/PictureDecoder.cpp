/*
 * Picks a decoder by the first bytes and, when a display size is asked for, shrinks the result to
 * it. Only decode does this last step: decodeJpeg returns what its decoder gave, which may still
 * be larger than fitSide.
 */
#include "platform/image/PictureDecoder.h"

#include <algorithm>
#include <array>

#include "platform/image/JpegDecoder.h"
#include "platform/image/PictureScaler.h"
#include "platform/image/PngDecoder.h"

namespace runtime {

namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    // The size test comes first, so short or empty input is not read past its end.
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

Result<Picture> PictureDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    if (!startsWith(bytes, kJpegSignature) && !startsWith(bytes, kPngSignature))
        return Error{"not a JPEG or PNG picture"};
    auto decoded = startsWith(bytes, kJpegSignature) ? decodeJpeg(bytes, limits) : decodePng(bytes, limits);
    // A JPEG with a longer side of 3000 and fitSide 1000 arrives here at 1500, since 1/4 would
    // give 750, and leaves at 1000.
    if (decoded && limits.fitSide > 0) return PictureScaler::fit(std::move(*decoded), limits.fitSide);
    return decoded;
}

Result<Picture> PictureDecoder::decodeJpeg(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    return JpegDecoder::decode(bytes, limits);
}

Result<Picture> PictureDecoder::decodePng(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    return PngDecoder::decode(bytes, limits);
}

}  // namespace runtime
