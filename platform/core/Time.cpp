/*
 * Moves the clock by one frame at a time in whole ticks, and converts seconds to ticks.
 */
#include "platform/core/Time.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Trace.h"

namespace runtime {

void Time::setTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) return;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    trace_.emit("timescale", {}, {bare("scale", scale)});
}

void Time::setFrameRate(int fps) {
    if (fps < 1) return;
    const std::int64_t rate = fps * kTicksPerFrame;
    if (rate == ticksPerSecond_) return;
    // Going from 60 to 30 fps takes the rate from 60000 to 30000, so the factor is 0.5 and 120000
    // counted ticks become 60000, still two seconds.
    const double factor = static_cast<double>(rate) / static_cast<double>(ticksPerSecond_);
    ticks_ = std::llround(static_cast<double>(ticks_) * factor);
    deltaTicks_ = std::llround(static_cast<double>(deltaTicks_) * factor);
    scaledTicks_ = std::round(scaledTicks_ * factor);
    ticksPerSecond_ = rate;
}

std::int64_t Time::ticksFor(double seconds) const {
    const double ticks = seconds * static_cast<double>(ticksPerSecond_);
    // Past 2^62 ticks (over a thousand years at 1000 fps) is no length a run has.
    if (!(ticks > 0)) return 0;
    // Capped before rounding, because llround has no defined result beyond the 64-bit range.
    if (ticks > 0x1p62) return std::int64_t{1} << 62;
    return std::llround(ticks);
}

void Time::advanceTicks(std::int64_t ticks) {
    deltaTicks_ = ticks;
    ticks_ += ticks;
    // At scale 0.5 a 1001-tick frame adds 500.5.
    scaledTicks_ += static_cast<double>(ticks) * timeScale_;
    ++frame_;
}

}  // namespace runtime
