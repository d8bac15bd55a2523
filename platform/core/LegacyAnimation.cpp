/*
 * Keeps a clip's playing state as a flag and a start time, with nothing to call each frame.
 */
#include "platform/core/LegacyAnimation.h"

#include "platform/core/World.h"

namespace runtime {

void LegacyAnimation::play() {
    playing_ = true;
    startedAt_ = world().time().time();
    world().trace().emit("animation", object().name(),
                         {bare("action", std::string("play")), bare("clip", clip)});
}

void LegacyAnimation::stop() {
    // A clip that has run out is no longer playing, so stopping it leaves no trace.
    if (!isPlaying()) return;
    playing_ = false;
    world().trace().emit("animation", object().name(), {bare("action", std::string("stop"))});
}

bool LegacyAnimation::isPlaying() const {
    // With length 1 and a start at 5, this holds until time reaches 6.
    return playing_ && world().time().time() - startedAt_ < length;
}

}  // namespace runtime
