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

DecodedPicture failure(std::string reason) {
    // Library messages are kept to one line so that they fit a log line.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return {std::nullopt, "JPEG: " + reason};
}

// Warnings (a truncated stream, a corrupt entropy segment) are fatal: a half-grey stamp is worse than
// none. A progressive picture may have no more than a few hundred scans, so a crafted file cannot make
// the decoder loop for minutes over a small buffer.
constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

}  // namespace

DecodedPicture JpegDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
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
    if (auto error = checkPictureSides("JPEG", width, height, limits)) return {std::nullopt, *error};

    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.rgba.data(), width, 0, height, TJPF_RGBA, kDecodeFlags) != 0) {
        return failure(tjGetErrorStr2(handle.get()));
    }
    return {std::move(picture), {}};
}

}  // namespace runtime
