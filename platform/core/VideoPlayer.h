#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Playback.h"
#include "platform/core/Resources.h"

namespace runtime {

// A video on a surface, with the same play / pause / stop model as audio.
class VideoPlayer final : public Component {
public:
    std::shared_ptr<const VideoClip> clip;
    bool loop = false;

    void play();
    void awoken() override { playFields_.reserve(Playback::kPlayFields); }
    void pause();
    void stop();
    bool isPlaying() const;
    double time() const;

    template <class V>
    void describe(V& v) {
        v.field("clip", clip);
        v.field("loop", loop);
    }

private:
    Playback playback_;
    std::vector<TraceField> playFields_;  // room for what each play traces
    double now() const;
    double length() const { return clip ? clip->length : 0; }
};

}  // namespace runtime
