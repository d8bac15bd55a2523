/*
 * Sets FFmpeg's global log level to quiet once, on the first call.
 */
#include "platform/media/ffmpeg/QuietFfmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

namespace runtime {

void quietFfmpeg() {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

}  // namespace runtime
