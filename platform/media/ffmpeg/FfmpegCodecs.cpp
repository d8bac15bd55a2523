/*
 * Connects the media module's table of calls to the FFmpeg classes that do the work: one reads
 * video, one decodes sound and one writes files. The calls use no members and pass their limits on
 * unchanged, and the result, error or not, goes straight back to the caller.
 */
#include "platform/media/ffmpeg/FfmpegCodecs.h"

#include "platform/media/ffmpeg/FfmpegMediaWriter.h"
#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"
#include "platform/media/ffmpeg/FfmpegVideoReader.h"

namespace runtime {

Result<std::unique_ptr<VideoReader>> FfmpegCodecs::openVideoFile(const std::filesystem::path& file,
                                                                 const VideoLimits& limits) const {
    return FfmpegVideoReader::openFile(file, limits);
}

Result<std::unique_ptr<VideoReader>> FfmpegCodecs::openVideoBytes(ClipBytes bytes, const std::string& name,
                                                                  const VideoLimits& limits) const {
    // The bytes are handed on by move because the reader needs them for as long as the film is
    // read, well after this call returns.
    return FfmpegVideoReader::openBytes(std::move(bytes), name, limits);
}

Result<std::unique_ptr<VideoReader>> FfmpegCodecs::openVideoDevice(const std::string& device,
                                                                   const VideoDeviceMode& mode,
                                                                   const VideoLimits& limits) const {
    return FfmpegVideoReader::openDevice(device, mode, limits);
}

Result<Sound> FfmpegCodecs::decodeSound(const std::filesystem::path& file, const SoundLimits& limits) const {
    return FfmpegSoundDecoder::decode(file, limits);
}

Result<Sound> FfmpegCodecs::decodeSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                             const SoundLimits& limits) const {
    // A span only borrows the bytes, so the caller must keep them alive during the call; the
    // returned Sound owns its samples.
    return FfmpegSoundDecoder::decode(bytes, name, limits);
}

Result<std::unique_ptr<MediaWriter>> FfmpegCodecs::createFile(const std::filesystem::path& file,
                                                              const MediaTracks& tracks) const {
    return FfmpegMediaWriter::create(file, tracks);
}

}  // namespace runtime
