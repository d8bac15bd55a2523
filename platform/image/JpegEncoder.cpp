/*
 * Compresses a picture through TurboJPEG into a buffer that the library allocates, then copies it
 * into a vector; the handle and the buffer are freed on every return.
 */
#include "platform/image/JpegEncoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace runtime {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

constexpr int kMaxJpegSide = 65535;

}  // namespace

std::vector<std::uint8_t> JpegEncoder::encode(const Picture& picture, int quality) {
    if (!picture.wellFormed() || picture.width > kMaxJpegSide || picture.height > kMaxJpegSide) return {};
    std::unique_ptr<void, HandleDeleter> handle(tjInitCompress());
    if (!handle) return {};

    // Starting from null makes tjCompress2 allocate the output itself and report its length in
    // `size`.
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(handle.get(), picture.rgba.data(), picture.width, 0, picture.height,
                                   TJPF_RGBA, &raw, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    // Owned before the status is looked at, so that a buffer left by a failed call is freed too.
    std::unique_ptr<unsigned char, BufferDeleter> buffer(raw);
    if (status != 0 || !buffer) return {};
    return {buffer.get(), buffer.get() + size};
}

}  // namespace runtime
