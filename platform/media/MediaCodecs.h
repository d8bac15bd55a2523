#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Resources.h"
#include "platform/files/Result.h"
#include "platform/media/MediaTracks.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundLimits.h"
#include "platform/media/VideoDeviceMode.h"
#include "platform/media/VideoLimits.h"
#include "platform/media/VideoReader.h"

namespace runtime {

// What the media module does, behind one table of calls, so the program loads the codec
// libraries only when a command needs them (MediaLibrary loads the module).
class MediaCodecs {
public:
    // Raised whenever this table changes, so a module built from other sources is refused.
    static constexpr int kVersion = 3;

    virtual ~MediaCodecs() = default;

    // A video file's frames, or why not (it is missing, too large, not a video, or broken).
    virtual Result<std::unique_ptr<VideoReader>> openVideoFile(const std::filesystem::path& file,
                                                               const VideoLimits& limits) const = 0;
    // The same from the bytes of a film file a bundle carried, kept while the film is read; `name`
    // says which film in errors.
    virtual Result<std::unique_ptr<VideoReader>> openVideoBytes(ClipBytes bytes, const std::string& name,
                                                                const VideoLimits& limits) const = 0;
    // A live camera's frames (a video device such as /dev/video0), or why not.
    virtual Result<std::unique_ptr<VideoReader>> openVideoDevice(const std::string& device,
                                                                 const VideoDeviceMode& mode,
                                                                 const VideoLimits& limits) const = 0;
    // A sound file's samples, or why not.
    virtual Result<Sound> decodeSound(const std::filesystem::path& file, const SoundLimits& limits) const = 0;
    // The same from the bytes of a sound file a bundle carried; `name` says which in errors.
    virtual Result<Sound> decodeSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                           const SoundLimits& limits) const = 0;
    // A new film or sound file (written beside its final name and put in place by finish).
    virtual Result<std::unique_ptr<MediaWriter>> createFile(const std::filesystem::path& file,
                                                            const MediaTracks& tracks) const = 0;
};

}  // namespace runtime
