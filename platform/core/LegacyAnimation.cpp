/*
 * Plays a clip by remembering when it began: each frame's pose time is the world's clock minus
 * that start, so no progress is added up between frames. Awakening puts the component on the
 * world's animation list, and both playing and advancing need a clip.
 */
#include "platform/core/LegacyAnimation.h"

#include "platform/core/World.h"

namespace runtime {

void LegacyAnimation::play() {
    playing_ = true;
    // Playing again in mid-clip starts it over.
    startedAt_ = world().time().time();
    world().trace().emit(
        "animation", object().name(),
        {bare("action", std::string("play")), bare("clip", clip ? clip->name : std::string())});
}

void LegacyAnimation::stop() {
    if (!isPlaying()) return;
    playing_ = false;
    world().trace().emit("animation", object().name(), {bare("action", std::string("stop"))});
}

bool LegacyAnimation::isPlaying() const {
    if (!playing_ || !clip) return false;
    return clip->loop || world().time().time() - startedAt_ < clip->length;
}

void LegacyAnimation::advance() {
    // Past its end the clip holds its last pose, which it goes on writing until stopped.
    if (!playing_ || !clip) return;
    // The clip can be replaced between frames, so the binding is checked before each use.
    if (!binding_.boundTo(clip.get())) binding_.bind(clip, object());
    binding_.apply(clip->timeAt(world().time().time() - startedAt_));
}

void LegacyAnimation::awoken() {
    world().animations().add(*this);
}

std::optional<Component::Misplacement> LegacyAnimation::misplaced() const {
    if (!clip) return std::nullopt;
    if (auto fault = ClipBinding::fault(*clip, object())) return Misplacement{"clip", *fault};
    return std::nullopt;
}

}  // namespace runtime
