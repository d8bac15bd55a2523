#include "platform/core/Playback.h"

#include <cmath>

namespace runtime {

std::vector<TraceField> Playback::playFields(bool resumed, const std::string* clip, double length,
                                             double position, bool loop) {
    std::vector<TraceField> fields{bare("action", std::string(resumed ? "resume" : "play")),
                                   bare("clip", clip ? TraceValue(*clip) : TraceValue(std::monostate{}))};
    if (position > 0) fields.push_back(named("position", std::round(position * 1000.0) / 1000.0));
    if (length > 0) fields.push_back(named("length", length));
    fields.push_back(flag("loop", loop));
    return fields;
}

Playback::State Playback::play(double now, double length, bool loop) {
    const State before = state(now, length, loop);
    if (before == State::Paused)
        startedAt_ = now - pausedAt_;
    else if (before == State::Stopped)
        startedAt_ = now;
    state_ = State::Playing;
    return before;
}

Playback::State Playback::pause(double now) {
    State before = state_;
    if (state_ == State::Playing) {
        pausedAt_ = now - startedAt_;
        state_ = State::Paused;
    }
    return before;
}

Playback::State Playback::stop() {
    State before = state_;
    state_ = State::Stopped;
    pausedAt_ = 0;
    return before;
}

Playback::State Playback::state(double now, double length, bool loop) const {
    if (state_ == State::Playing && !loop && length > 0 && now - startedAt_ >= length) return State::Stopped;
    return state_;
}

double Playback::position(double now, double length, bool loop) const {
    switch (state(now, length, loop)) {
        case State::Stopped:
            return 0;
        case State::Paused:
            return pausedAt_;
        case State::Playing: {
            double p = now - startedAt_;
            return loop && length > 0 ? std::fmod(p, length) : p;
        }
    }
    return 0;
}

std::optional<double> Playback::heardSince(double since, double now, double length, bool loop) const {
    if (state_ != State::Playing) return std::nullopt;
    if (loop || length <= 0) return position(now, length, loop);
    if (startedAt_ + length <= since) return std::nullopt;
    return now - startedAt_;
}

}  // namespace runtime
