#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace runtime {

// The play / pause / stop model shared by audio sources and video players. Media runs on
// real (unscaled) time, as sound and film do; the position is worked out when asked.
class Playback {
public:
    enum class State { Stopped, Playing, Paused };

    // Returns the state before the call, so the caller can trace real changes only. A paused
    // source resumes where it paused, a playing one goes on where it is (so that sources started
    // together stay in step), a stopped or finished one starts from the beginning.
    State play(double now, double length, bool loop);
    State pause(double now);
    State stop();

    State state(double now, double length, bool loop) const;
    // Where a play that went on to its end would be now (past the length once it is over), or
    // none when stopped, paused, or over before `since`; for whoever mixes what was heard.
    std::optional<double> heardSince(double since, double now, double length, bool loop) const;
    double position(double now, double length, bool loop) const;

    // What a play shows in the trace: "play" or "resume", the clip, where it plays from when not
    // the beginning, and how long the clip is, so a reader (or the timeline) sees where it ends.
    // Written over `fields`, room its source keeps from one play to the next: a play allocates
    // nothing once that room has grown.
    static void playFields(std::vector<TraceField>& fields, bool resumed, const std::string* clip,
                           double length, double position, bool loop);
    // The most fields a play writes; a source keeps room for them from its start.
    static constexpr std::size_t kPlayFields = 5;

private:
    State state_ = State::Stopped;
    double startedAt_ = 0;  // real time at which position 0 would have been
    double pausedAt_ = 0;   // position while paused
};

}  // namespace runtime
