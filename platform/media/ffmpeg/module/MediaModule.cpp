// The media module's one entry: the program finds it with dlsym after loading the module.
#include "platform/media/ffmpeg/FfmpegCodecs.h"

extern "C" __attribute__((visibility("default"))) const runtime::MediaCodecs* tarvena_media_codecs(
    int version) {
    if (version != runtime::MediaCodecs::kVersion) return nullptr;
    static const runtime::FfmpegCodecs codecs;
    return &codecs;
}
