/*
 * Mixes in two passes: a walk of the object tree collects the voices of every living audio source,
 * then each voice's samples are added into a silent buffer. The stretch ends at the world's
 * current real time and reaches back `count` samples, so 960 samples cover the last 0.02 seconds.
 */
#include "platform/media/SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace runtime {

void SoundMixer::mix(World& world, std::size_t count, std::vector<float>& out) {
    out.assign(count, 0.0f);
    voices_.clear();
    const double since =
        world.time().realtimeSinceStartup() - static_cast<double>(count) / Sound::kSampleRate;
    for (const SceneObject* root : world.roots()) visit(*root, since);
    for (const auto& voice : voices_) add(voice, out);
    // Clamped once, after the whole sum: 0.8 + 0.7 - 0.9 gives 0.6, where clamping after each
    // voice would give 0.1.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

void SoundMixer::visit(const SceneObject& object, double since) {
    // Every source the world holds, as the trace tells them: playing is the source's own state.
    for (const auto& c : object.components())
        if (c->isAlive())
            if (const auto* source = dynamic_cast<const AudioSource*>(c.get()))
                source->voices(since, voices_);
    for (const Transform* child : object.transform().children()) visit(child->object(), since);
}

void SoundMixer::add(const AudioSource::Voice& voice, std::vector<float>& out) const {
    const Sound* sound = voice.clip ? soundOf_(*voice.clip) : nullptr;
    // An empty sound has to stop here, since the % size below would divide by zero.
    if (!sound || sound->samples.empty() || voice.volume <= 0) return;
    const auto& samples = sound->samples;
    const auto size = static_cast<std::int64_t>(samples.size());
    // Where the clip was when the stretch began.
    auto at = static_cast<std::int64_t>(std::llround(voice.position * Sound::kSampleRate)) -
              static_cast<std::int64_t>(out.size());
    if (voice.loop && at < 0) at = ((at % size) + size) % size;
    const auto volume = static_cast<float>(voice.volume);
    for (std::size_t i = 0; i < out.size(); ++i, ++at) {
        if (at >= size) {
            if (!voice.loop) break;
            at %= size;
        }
        // A negative index means the clip had not begun yet: at position 0.01 s (480 samples) in a
        // 960-sample stretch, `at` starts at -480 and the clip's first sample lands in out[480].
        if (at >= 0) out[i] += volume * samples[static_cast<std::size_t>(at)];
    }
}

}  // namespace runtime
