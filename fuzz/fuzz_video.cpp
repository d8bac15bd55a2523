// A camera recording or a film file is outside input: any bytes must give frames within the limits
// or one error, never a crash, a hang or an allocation past the limits.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/ScratchFolder.h"
#include "platform/media/ffmpeg/FfmpegVideoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzzing::scratchFolder("video") / "input.mp4";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Smaller limits than the app's keep each run fast; the bounds logic is the same.
    runtime::VideoLimits limits;
    limits.maxSide = 512;
    limits.maxFrames = 64;
    limits.openSeconds = 2;
    limits.frameSeconds = 1;
    // Read as a file and as the bytes a bundle carries, which the app plays where they lie.
    auto carried = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    for (auto& reader : {runtime::FfmpegVideoReader::openFile(file, limits),
                         runtime::FfmpegVideoReader::openBytes(carried, "carried", limits)}) {
        if (!reader) {
            if (reader.error().message.empty()) __builtin_trap();
            continue;
        }
        for (int i = 0; i <= limits.maxFrames; ++i) {
            auto frame = (*reader)->next();
            if (!frame) {
                if (frame.error().message.empty()) __builtin_trap();
                break;
            }
            if (!*frame) break;
            if (!(*frame)->wellFormed() || (*frame)->width > limits.maxSide ||
                (*frame)->height > limits.maxSide)
                __builtin_trap();
        }
    }
    return 0;
}
