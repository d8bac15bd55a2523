#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/core/World.h"

namespace tarvena {

// When each frame of a run may start. Simulated, frames run as fast as they can, except that
// while a network request is in flight the clock first holds (no frame runs) for up to
// `holdBound` of wall time, so a reply that comes within it always lands in the same frame and
// traces repeat byte for byte; past the bound the clock paces itself to the wall clock, so a
// give-up after seconds still measures at least as many real seconds. Real time (--realtime),
// a frame lasts as long as the wall clock says, at least one frame length and, unless the
// scenario asks for a longer step, at most `kLongestFrame`: a hitch of the machine (a pause in a
// debugger, a slow disk) is lived as a short stall, not as one frame in which everything moves
// a long way at once and passes what lay on its way. A real-time clock may run `speed` times as
// fast as the wall clock (a run watched in fast motion); the longest frame stays as long.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kHoldBound = std::chrono::seconds(2);
    static constexpr double kLongestFrame = 1.0 / 3.0;

    FramePacer(runtime::World& world, bool realtime, Clock::duration holdBound = kHoldBound, double speed = 1)
        : world_(world), realtime_(realtime), holdBound_(holdBound), speed_(speed) {}

    // Waits until the next frame may run and returns its length in ticks; `ticks` is the
    // length the simulated clock would give it.
    std::int64_t next(std::int64_t ticks);

private:
    runtime::World& world_;
    const bool realtime_;
    const Clock::duration holdBound_;
    const double speed_;
    std::optional<Clock::time_point> holdSince_;
    // Wall time and simulated ticks when pacing to the wall clock began.
    std::optional<std::pair<Clock::time_point, std::int64_t>> pacedSince_;
    std::optional<Clock::time_point> lastFrame_;

    std::int64_t realtimeFrame(std::int64_t ticks);
    Clock::duration wallLength(std::int64_t ticks) const;
};

}  // namespace tarvena
