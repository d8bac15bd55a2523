/*
 * Turns an FFmpeg error code into text; a code FFmpeg cannot describe becomes "error" and its
 * number.
 */
#include "platform/media/ffmpeg/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace runtime {

std::string ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
    return text;
}

}  // namespace runtime
