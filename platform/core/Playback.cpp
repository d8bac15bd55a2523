/*
 * Keeps a play as a state and the time at which position 0 would have fallen, and works out
 * position and end from the time the caller passes in. Nothing ticks: a clip that has run out
 * still has Playing stored, and only state() reports it as Stopped. Length and looping are not
 * kept, so callers pass them to each question.
 */
#include "platform/core/Playback.h"

#include <cmath>

namespace runtime {

namespace {
// The next field of `fields`, its name and style set, its value left to the caller; the text of a
// field that already holds one is written over in place.
TraceField& nextField(std::vector<TraceField>& fields, std::size_t& used, std::string_view name,
                      TraceField::Style style) {
    // Growing the list can move its fields, so a returned reference must be used before the next
    // call.
    if (used == fields.size()) fields.emplace_back();
    TraceField& f = fields[used++];
    f.name.assign(name);
    f.style = style;
    return f;
}
void setText(TraceField& f, std::string_view text) {
    if (auto* s = std::get_if<std::string>(&f.value))
        s->assign(text);
    else
        f.value = std::string(text);
}
}  // namespace

void Playback::playFields(std::vector<TraceField>& fields, bool resumed, const std::string* clip,
                          double length, double position, bool loop) {
    std::size_t used = 0;
    setText(nextField(fields, used, "action", TraceField::Style::Bare), resumed ? "resume" : "play");
    TraceField& clipField = nextField(fields, used, "clip", TraceField::Style::Bare);
    if (clip)
        setText(clipField, *clip);
    else
        clipField.value = std::monostate{};
    if (position > 0)
        nextField(fields, used, "position", TraceField::Style::Named).value =
            std::round(position * 1000.0) / 1000.0;
    if (length > 0) nextField(fields, used, "length", TraceField::Style::Named).value = length;
    nextField(fields, used, "loop", TraceField::Style::Flag).value = loop;
    // Drops fields left from an earlier play that wrote more.
    fields.resize(used);
}

Playback::State Playback::play(double now, double length, bool loop) {
    // Asks state() rather than the stored state, so a finished clip counts as stopped and starts
    // over.
    const State before = state(now, length, loop);
    // Resuming at 20 after pausing at position 3 sets the start to 17, so the position is 3 again.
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
    // A length of 0 or less never ends by itself.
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
            // A loop of length 4 is at position 2 after 10 seconds.
            return loop && length > 0 ? std::fmod(p, length) : p;
        }
    }
    return 0;
}

std::optional<double> Playback::heardSince(double since, double now, double length, bool loop) const {
    // Reads the stored state, so a play that has run out can still be reported: started at 5 with
    // length 3, asked at 9 since 7, it gives 4; since 8, none.
    if (state_ != State::Playing) return std::nullopt;
    if (loop || length <= 0) return position(now, length, loop);
    if (startedAt_ + length <= since) return std::nullopt;
    return now - startedAt_;
}

}  // namespace runtime
