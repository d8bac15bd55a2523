#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/AudioSource.h"
#include "platform/media/Sound.h"

namespace runtime {

class World;
class SceneObject;

// What the world's sound sources sound like together: for a stretch of time up to now, the sum of
// every clip a source plays (at its position, with its volume, looping or not) and every one-shot
// still sounding. Worked out from the sources' state alone, so the same run mixes the same samples.
class SoundMixer {
public:
    // The samples of a clip; null for a clip with no sound (heard as silence).
    using SoundOf = std::function<const Sound*(const AudioClip&)>;
    explicit SoundMixer(SoundOf soundOf) : soundOf_(std::move(soundOf)) {}

    // The `count` samples at Sound::kSampleRate heard up to now, each in [-1, 1], into `out`. A
    // source started within them is heard from its start on; one stopped within them is not.
    void mix(World& world, std::size_t count, std::vector<float>& out);

private:
    void visit(const SceneObject& object, double since);
    void add(const AudioSource::Voice& voice, std::vector<float>& out) const;

    SoundOf soundOf_;
    std::vector<AudioSource::Voice> voices_;  // room kept between frames
};

}  // namespace runtime
