#include "platform/core/TimeCounter.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Time.h"

namespace runtime {

void TimeCounter::add(const Time& time) {
    const std::int64_t rate = time.ticksPerSecond();
    // The run's frame rate changed the tick: what was counted keeps its length.
    if (ticksPerSecond_ != 0 && rate != ticksPerSecond_)
        ticks_ = std::round(ticks_ * static_cast<double>(rate) / static_cast<double>(ticksPerSecond_));
    ticksPerSecond_ = rate;
    ticks_ += time.scaledDeltaTicks();
}

double TimeCounter::seconds() const {
    if (ticksPerSecond_ == 0) return 0;
    // A division of whole numbers is the double nearest the true time, so a time that is exactly
    // a threshold compares equal to that threshold's own double, never above it.
    return ticks_ / static_cast<double>(ticksPerSecond_);
}

double TimeCounter::asWritten(float seconds) {
    if (!std::isfinite(seconds)) return seconds;
    // The shortest decimal that reads back as this float is the one that was written.
    const std::string decimal = fmt::format("{}", seconds);
    double value = seconds;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    return value;
}

}  // namespace runtime
