/*
 * Puts FFmpeg behind the MediaCodecs interface: opening videos, decoding sounds and creating media
 * files. The open calls and createFile hand back an object the caller owns and drives step by
 * step, while the two decodeSound calls return a whole Sound at once. The class holds no fields
 * and its methods are const, so nothing carries over in it from one call to the next. Errors come
 * back in the Result.
 */
#pragma once
#include "platform/media/MediaCodecs.h"

namespace runtime {

// The media calls made with FFmpeg's libraries: what the module hands the program.
class FfmpegCodecs final : public MediaCodecs {
public:
    Result<std::unique_ptr<VideoReader>> openVideoFile(const std::filesystem::path& file,
                                                       const VideoLimits& limits) const override;
    Result<std::unique_ptr<VideoReader>> openVideoBytes(ClipBytes bytes, const std::string& name,
                                                        const VideoLimits& limits) const override;
    Result<std::unique_ptr<VideoReader>> openVideoDevice(const std::string& device,
                                                         const VideoDeviceMode& mode,
                                                         const VideoLimits& limits) const override;
    Result<Sound> decodeSound(const std::filesystem::path& file, const SoundLimits& limits) const override;
    Result<Sound> decodeSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                   const SoundLimits& limits) const override;
    Result<std::unique_ptr<MediaWriter>> createFile(const std::filesystem::path& file,
                                                    const MediaTracks& tracks) const override;
};

}  // namespace runtime
