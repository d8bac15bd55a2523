#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/files/Result.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundLimits.h"

namespace runtime {

// A sound file decoded whole with FFmpeg and resampled to mono at Sound::kSampleRate. Read through
// the file protocol and a list of sound formats only, within the limits' length, size and time.
class FfmpegSoundDecoder {
public:
    static Result<Sound> decode(const std::filesystem::path& file, const SoundLimits& limits);
    // The same from a sound file's bytes (one a bundle carried); `name` says which in errors.
    static Result<Sound> decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                const SoundLimits& limits);
};

}  // namespace runtime
