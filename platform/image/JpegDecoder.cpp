#include "platform/image/JpegDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/image/PictureSideCheck.h"

namespace runtime {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

Error failure(std::string reason) {
    // Library messages are kept to one line so that they fit a log line.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return Error{"JPEG: " + reason};
}

// Warnings (a truncated stream, a corrupt entropy segment) are fatal: a half-grey stamp is worse than
// none. A progressive picture may have no more than a few hundred scans, so a crafted file cannot make
// the decoder loop for minutes over a small buffer.
constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// The strongest of the decoder's cheap reductions (1/2, 1/4, 1/8) that still leaves the longer
// side at least `fitSide`; the full size when nothing is asked or nothing fits.
tjscalingfactor reduction(int width, int height, int fitSide) {
    tjscalingfactor best{1, 1};
    if (fitSide <= 0) return best;
    for (tjscalingfactor candidate : {tjscalingfactor{1, 2}, tjscalingfactor{1, 4}, tjscalingfactor{1, 8}}) {
        if (std::max(TJSCALED(width, candidate), TJSCALED(height, candidate)) < fitSide) break;
        best = candidate;
    }
    return best;
}

}  // namespace

Result<Picture> JpegDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    if (bytes.empty()) return failure("no data");
    std::unique_ptr<void, HandleDeleter> handle(tjInitDecompress());
    if (!handle) return failure("cannot start the decoder");

    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0) {
        return failure(tjGetErrorStr2(handle.get()));
    }
    // A stream cut before its frame header reads as tables only, with no sides at all.
    if (width <= 0 || height <= 0) return failure("no frame header, the file is truncated or damaged");
    if (auto sides = checkPictureSides("JPEG", width, height, limits); !sides) return sides.error();

    const tjscalingfactor factor = reduction(width, height, limits.fitSide);
    const int scaledWidth = TJSCALED(width, factor);
    const int scaledHeight = TJSCALED(height, factor);
    if (auto pixels = checkPicturePixels("JPEG", scaledWidth, scaledHeight, limits); !pixels)
        return pixels.error();

    Picture picture;
    picture.width = scaledWidth;
    picture.height = scaledHeight;
    picture.rgba.resize(static_cast<std::size_t>(scaledWidth) * static_cast<std::size_t>(scaledHeight) * 4);
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.rgba.data(), scaledWidth, 0, scaledHeight, TJPF_RGBA, kDecodeFlags) != 0) {
        return failure(tjGetErrorStr2(handle.get()));
    }
    return picture;
}

}  // namespace runtime
