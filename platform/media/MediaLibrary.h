#pragma once
#include "platform/files/Result.h"
#include "platform/media/MediaCodecs.h"

namespace runtime {

// Loads the media module (and with it the codec libraries) the first time a caller asks, and
// keeps it for the rest of the run. A program that never asks never loads them.
class MediaLibrary {
public:
    // The module's calls, or why it could not be loaded (missing, or built from other sources).
    static Result<const MediaCodecs*> codecs();
};

}  // namespace runtime
