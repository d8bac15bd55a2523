#pragma once
#include <string>

#include "platform/core/Component.h"

namespace runtime {

// A plain animation clip on an object: play, stop, is playing.
class LegacyAnimation final : public Component {
public:
    std::string clip;
    float length = 1.f;  // seconds of scaled time

    void play();
    void stop();
    bool isPlaying() const;

    template <class V>
    void describe(V& v) {
        v.field("clip", clip);
        v.field("length", length);
    }

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace runtime
