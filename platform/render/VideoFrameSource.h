#pragma once
#include <memory>

#include "platform/core/Picture.h"

namespace runtime {
class VideoPlayer;
}

namespace runtime::render {

// The picture a video player shows at its current time, from whoever decodes films; the host
// gives the world one (World::provide). Without one, or for a null answer, a screen is drawn dark.
class VideoFrameSource {
public:
    virtual ~VideoFrameSource() = default;
    virtual std::shared_ptr<const Picture> frame(const VideoPlayer& player) = 0;
};

}  // namespace runtime::render
