// Downloaded stamp pictures are untrusted: any bytes must give a picture or an error line, never a crash,
// an overread or an allocation the limits did not allow.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image/Dxt1.h"
#include "platform/image/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A smaller limit than the app's keeps each run fast; the bounds logic is the same.
    const runtime::PictureLimits limits{1024};
    const runtime::DecodedPicture decoded = runtime::PictureDecoder::decode(std::span(data, size), limits);
    if (decoded.picture) {
        if (!decoded.picture->wellFormed() || !decoded.error.empty()) __builtin_trap();
        const runtime::Texture texture = runtime::Dxt1::compress(*decoded.picture);
        if (texture.data.size() != runtime::Dxt1::compressedSize(texture.width, texture.height))
            __builtin_trap();
    } else if (decoded.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
