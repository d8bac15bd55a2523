// A sound file in a bundle is outside input: any bytes must give samples within the limits or one
// error, never a crash, a hang or an allocation past the limits.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/ScratchFolder.h"
#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzzing::scratchFolder("sound") / "input.opus";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Smaller limits than the app's keep each run fast; the bounds logic is the same.
    runtime::SoundLimits limits;
    limits.maxSeconds = 20;
    limits.decodeSeconds = 2;
    // Read as a file and as the bytes a bundle carries, which the app plays where they lie.
    for (const auto& sound : {runtime::FfmpegSoundDecoder::decode(file, limits),
                              runtime::FfmpegSoundDecoder::decode({data, size}, "carried", limits)}) {
        if (sound) {
            if (sound->seconds() > limits.maxSeconds) __builtin_trap();
        } else if (sound.error().message.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
