#pragma once
#include <span>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace runtime {

// A film or sound file being written: frames and samples in the order they are seen or heard,
// then finish. A writer that is not finished leaves no file behind.
class MediaWriter {
public:
    virtual ~MediaWriter() = default;

    // The next frame of the video track, the size the writer was made for.
    virtual Result<void> addFrame(const Picture& frame) = 0;
    // The next mono samples of the sound track, at Sound::kSampleRate.
    virtual Result<void> addSamples(std::span<const float> samples) = 0;
    // Ends every track and closes the file; the file is complete only then.
    virtual Result<void> finish() = 0;
};

}  // namespace runtime
