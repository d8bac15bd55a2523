#pragma once
#include <cstdint>

namespace runtime {

class Trace;

// The frame's clock, sampled once a frame by the world and read by behaviours.
class Time {
public:
    explicit Time(Trace& trace) : trace_(trace) {}

    double deltaTime() const { return unscaledDelta_ * timeScale_; }
    double unscaledDeltaTime() const { return unscaledDelta_; }
    double timeScale() const { return timeScale_; }
    // Scaled seconds since launch: what scaled waits count.
    double time() const { return scaledTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    std::uint64_t frameCount() const { return frame_; }

    // A negative or non-finite scale is refused; traced when the value changes.
    void setTimeScale(double scale);

    void advance(double unscaledDelta);

private:
    Trace& trace_;
    double unscaledDelta_ = 0;
    double timeScale_ = 1;
    double scaledTime_ = 0;
    double realtime_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace runtime
