#pragma once
#include <memory>
#include <vector>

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
    float volume = 1;  // 0 silent to 1 as recorded

    // What the source sounded at any moment since `since` (real time), for whoever mixes the
    // sound: its clip while it plays, and each one-shot, each at its position now (which is past
    // the clip's end for one that ended since).
    struct Voice {
        const AudioClip* clip;
        double position;  // seconds into the clip
        float volume;
        bool loop;
    };
    void voices(double since, std::vector<Voice>& out) const;

    void play();
    void awoken() override { playFields_.reserve(Playback::kPlayFields); }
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
        v.field("volume", volume);
    }

private:
    Playback playback_;
    std::vector<TraceField> playFields_;  // room for what each play traces
    double oneShotsEnd_ = 0;
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        double startedAt;
    };
    std::vector<OneShot> oneShots_;  // those not yet over when the last one started
    double now() const;
    double length() const { return clip ? clip->length : 0; }
};

}  // namespace runtime
