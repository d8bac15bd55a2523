/*
 * Plays one clip and any number of one-shots against the world's real-time clock. Nothing is
 * ticked: each call hands the current time, the clip's length and the loop flag to playback_,
 * while one-shots are kept as start times. voices() gathers both for the mixer.
 */
#include "platform/core/AudioSource.h"

#include <algorithm>

#include "platform/core/World.h"

namespace runtime {

double AudioSource::now() const {
    return world().time().realtimeSinceStartup();
}

void AudioSource::play() {
    // The state before the call is what tells a resume from a fresh start in the trace.
    auto before = playback_.play(now(), length(), loop);
    Playback::playFields(playFields_, before == Playback::State::Paused, clip ? &clip->name : nullptr,
                         length(), playback_.position(now(), length(), loop), loop);
    world().trace().emit("audio", object().name(), playFields_);
}

void AudioSource::pause() {
    if (playback_.state(now(), length(), loop) != Playback::State::Playing) return;
    playback_.pause(now());
    world().trace().emit("audio", object().name(), {bare("action", std::string("pause"))});
}

void AudioSource::stop() {
    // Read before it is cleared, so that a stop which ends only one-shots is still traced.
    bool oneShots = oneShotsEnd_ > now();
    oneShotsEnd_ = 0;
    oneShots_.clear();
    auto before = playback_.state(now(), length(), loop);
    playback_.stop();
    if (before == Playback::State::Stopped && !oneShots) return;
    world().trace().emit("audio", object().name(), {bare("action", std::string("stop"))});
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> shot) {
    if (!shot) return;
    // The latest end wins: a 5 second shot at 10 and a 1 second shot at 12 leave it at 15.
    oneShotsEnd_ = std::max(oneShotsEnd_, now() + shot->length);
    std::erase_if(oneShots_, [&](const OneShot& s) { return s.startedAt + s.clip->length <= now(); });
    oneShots_.push_back({shot, now()});
    world().trace().emit(
        "audio", object().name(),
        {bare("action", std::string("oneshot")), bare("clip", shot->name), named("length", shot->length)});
}

bool AudioSource::isPlaying() const {
    return playback_.state(now(), length(), loop) == Playback::State::Playing || oneShotsEnd_ > now();
}

double AudioSource::time() const {
    return playback_.position(now(), length(), loop);
}

void AudioSource::voices(double since, std::vector<Voice>& out) const {
    const double at = now();
    if (clip)
        if (auto position = playback_.heardSince(since, at, length(), loop))
            out.push_back({clip.get(), *position, volume, loop});
    // A shot of 2 seconds started at 10 is still given for since 11.9 and now 12.1, at position
    // 2.1, so its last tenth can be mixed.
    for (const auto& shot : oneShots_)
        if (shot.startedAt + shot.clip->length > since)
            out.push_back({shot.clip.get(), at - shot.startedAt, volume, false});
}

}  // namespace runtime
