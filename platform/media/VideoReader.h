#pragma once
#include <cstdint>
#include <optional>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace runtime {

// Frames of a film or a live camera, in order, as RGBA pictures.
class VideoReader {
public:
    virtual ~VideoReader() = default;

    // The next frame; none once the film is over. A failure (a corrupt or truncated file, a camera
    // that stopped answering, a limit passed) says why and ends the reading: later calls give none.
    virtual Result<std::optional<Picture>> next() = 0;

    // Frames per second the film or the camera says it runs at, 0 when it says none.
    virtual double framesPerSecond() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Frames the file says it holds, 0 when it does not say (a live camera never does).
    virtual std::int64_t frameCount() const = 0;
};

}  // namespace runtime
