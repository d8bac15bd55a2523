#include "platform/core/Time.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/core/Trace.h"

namespace runtime {

void Time::setTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) return;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    trace_.emit("timescale", fmt::format("{:g}", scale));
}

void Time::advance(double unscaledDelta) {
    unscaledDelta_ = unscaledDelta;
    realtime_ += unscaledDelta;
    scaledTime_ += unscaledDelta * timeScale_;
    ++frame_;
}

}  // namespace runtime
