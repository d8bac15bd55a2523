#pragma once
#include <filesystem>

#include "platform/files/Result.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundLimits.h"

namespace runtime {

// A sound file decoded whole with FFmpeg and resampled to mono at Sound::kSampleRate. Read through
// the file protocol and a list of sound formats only, within the limits' length, size and time.
class FfmpegSoundDecoder {
public:
    static Result<Sound> decode(const std::filesystem::path& file, const SoundLimits& limits);
};

}  // namespace runtime
