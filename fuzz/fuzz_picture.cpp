// Downloaded stamp pictures are untrusted: any bytes must give a picture or an error line, never a crash,
// an overread or an allocation the limits did not allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/Dxt1.h"
#include "platform/image/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller limits than the app's keep each run fast; the bounds logic is the same. Half the
    // inputs are decoded to fit a small side, as the app shows them.
    runtime::PictureLimits limits;
    limits.maxSide = 1024;
    limits.maxPixels = 512 * 512;
    limits.fitSide = size % 2 ? 64 : 0;
    // A note is one line of its own, for a picture still decoded.
    bool noted = false;
    limits.note = [&noted](const std::string& line) {
        if (line.empty() || line.find('\n') != std::string::npos) __builtin_trap();
        noted = true;
    };
    const auto decoded = runtime::PictureDecoder::decode(std::span(data, size), limits);
    if (noted && !decoded) __builtin_trap();
    if (decoded) {
        if (!decoded->wellFormed()) __builtin_trap();
        if (decoded->width * decoded->height > 512 * 512) __builtin_trap();
        if (limits.fitSide && std::max(decoded->width, decoded->height) > limits.fitSide) __builtin_trap();
        const runtime::Texture texture = runtime::Dxt1::compress(*decoded);
        if (texture.data.size() != runtime::Dxt1::compressedSize(texture.width, texture.height))
            __builtin_trap();
    } else if (decoded.error().message.empty()) {
        __builtin_trap();
    }
    return 0;
}
