/*
 * Decides how long each frame lasts and sleeps until it may start. Real time measures the frame
 * from the wall clock; simulated time returns the given ticks and only waits while web requests
 * are in flight, first holding, then pacing.
 */
#include "cli/FramePacer.h"

#include <algorithm>
#include <thread>

#include "platform/web/WebClient.h"

namespace tarvena {

FramePacer::Clock::duration FramePacer::wallLength(std::int64_t ticks) const {
    const double seconds = static_cast<double>(ticks) / static_cast<double>(world_.time().ticksPerSecond());
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::int64_t FramePacer::next(std::int64_t ticks) {
    if (realtime_) return realtimeFrame(ticks);
    const runtime::WebClient* web = world_.service<runtime::WebClient>();
    if (!web || !web->inFlight()) {
        holdSince_.reset();
        pacedSince_.reset();
        return ticks;
    }
    if (!pacedSince_) {
        if (!holdSince_) holdSince_ = Clock::now();
        // The deadline counts from the start of the hold, so calling again does not extend it.
        if (web->awaitResults(*holdSince_ + holdBound_)) {
            holdSince_.reset();
            return ticks;
        }
        pacedSince_ = std::make_pair(Clock::now(), world_.time().ticks());
    }
    // Measured from one fixed start, so oversleeping does not add up: paced from tick 1000, at
    // tick 1200 with 100 more, it wakes 300 ticks' time after the start.
    std::this_thread::sleep_until(pacedSince_->first +
                                  wallLength(world_.time().ticks() + ticks - pacedSince_->second));
    return ticks;
}

std::int64_t FramePacer::realtimeFrame(std::int64_t ticks) {
    auto now = Clock::now();
    if (!lastFrame_) lastFrame_ = now;
    const auto least = *lastFrame_ + std::chrono::duration_cast<Clock::duration>(wallLength(ticks) / speed_);
    if (now < least) {
        std::this_thread::sleep_until(least);
        now = Clock::now();
    }
    const double seconds = std::chrono::duration<double>(now - *lastFrame_).count() * speed_;
    lastFrame_ = now;
    // At speed 2, a half-second hitch measures one second and is cut to a third.
    return std::min(world_.time().ticksFor(seconds), std::max(ticks, world_.time().ticksFor(kLongestFrame)));
}

}  // namespace tarvena
