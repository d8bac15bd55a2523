#include "platform/media/ffmpeg/FfmpegCodecs.h"

#include "platform/media/ffmpeg/FfmpegVideoReader.h"

extern "C" {
#include <libavutil/log.h>
}

namespace runtime {

FfmpegCodecs::FfmpegCodecs() {
    // The libraries would print their own words about outside files on the terminal; the
    // errors they return reach the user through our messages instead.
    av_log_set_level(AV_LOG_QUIET);
}

Result<std::unique_ptr<VideoReader>> FfmpegCodecs::openVideoFile(const std::filesystem::path& file,
                                                                 const VideoLimits& limits) const {
    return FfmpegVideoReader::openFile(file, limits);
}

Result<std::unique_ptr<VideoReader>> FfmpegCodecs::openVideoDevice(const std::string& device,
                                                                   const VideoDeviceMode& mode,
                                                                   const VideoLimits& limits) const {
    return FfmpegVideoReader::openDevice(device, mode, limits);
}

}  // namespace runtime
