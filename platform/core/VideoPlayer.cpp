/*
 * Puts a Playback on the world's realtimeSinceStartup clock and traces play, pause and stop. No
 * position is kept here: each query hands playback_ the current time, the clip's length (0 without
 * a clip) and the loop flag.
 */
#include "platform/core/VideoPlayer.h"

#include "platform/core/World.h"

namespace runtime {

double VideoPlayer::now() const {
    return world().time().realtimeSinceStartup();
}

void VideoPlayer::play() {
    auto before = playback_.play(now(), length(), loop);
    Playback::playFields(playFields_, before == Playback::State::Paused, clip ? &clip->name : nullptr,
                         length(), playback_.position(now(), length(), loop), loop);
    world().trace().emit("video", object().name(), playFields_);
}

void VideoPlayer::pause() {
    if (playback_.state(now(), length(), loop) != Playback::State::Playing) return;
    playback_.pause(now());
    world().trace().emit("video", object().name(), {bare("action", std::string("pause"))});
}

void VideoPlayer::stop() {
    // Read before stopping, as only the earlier state tells whether there was anything to stop and
    // so anything to trace.
    auto before = playback_.state(now(), length(), loop);
    playback_.stop();
    if (before == Playback::State::Stopped) return;
    world().trace().emit("video", object().name(), {bare("action", std::string("stop"))});
}

bool VideoPlayer::isPlaying() const {
    return playback_.state(now(), length(), loop) == Playback::State::Playing;
}
double VideoPlayer::time() const {
    return playback_.position(now(), length(), loop);
}

}  // namespace runtime
