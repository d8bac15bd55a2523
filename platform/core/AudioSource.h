#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Playback.h"
#include "platform/core/Resources.h"

namespace runtime {

// A sound source: one clip played, paused (resumes where it paused) and stopped, plus
// overlapping one-shots. A play on a playing source goes on where it is, as a video does; a
// restart is a stop, then a play. Only real changes are traced ("audio AudioManagerLunaESP play luna_es").
class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void pause();
    void stop();  // ends one-shots too
    void playOneShot(std::shared_ptr<const AudioClip> clip);
    bool isPlaying() const;
    double time() const;

    template <class V>
    void describe(V& v) {
        v.field("clip", clip);
        v.field("loop", loop);
        v.field("playOnAwake", playOnAwake);
    }

private:
    Playback playback_;
    double oneShotsEnd_ = 0;
    double now() const;
    double length() const { return clip ? clip->length : 0; }
};

}  // namespace runtime
