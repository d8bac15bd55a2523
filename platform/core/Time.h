#pragma once
#include <cstdint>

namespace runtime {

class Trace;

// The frame's clock, sampled once a frame by the world and read by behaviours. It counts whole
// ticks, a thousandth of a frame at the run's frame rate, so frames and waits add up exactly: a
// 2.5 s wait at 30 fps ends at frame 75, never a frame late through rounding, and a frame of any
// length in whole milliseconds is a whole number of ticks.
class Time {
public:
    static constexpr std::int64_t kTicksPerFrame = 1000;

    explicit Time(Trace& trace) : trace_(trace) {}

    double deltaTime() const { return unscaledDeltaTime() * timeScale_; }
    double unscaledDeltaTime() const { return seconds(static_cast<double>(deltaTicks_)); }
    double timeScale() const { return timeScale_; }
    // Scaled seconds since launch: what scaled waits count.
    double time() const { return seconds(scaledTicks_); }
    double realtimeSinceStartup() const { return seconds(static_cast<double>(ticks_)); }
    std::uint64_t frameCount() const { return frame_; }

    // The frame rate that sets the tick; 60 unless the run says otherwise. Times already
    // counted keep their length.
    void setFrameRate(int fps);
    std::int64_t ticksPerSecond() const { return ticksPerSecond_; }
    // The nearest whole number of ticks to a length in seconds (0 for a negative or non-finite one).
    std::int64_t ticksFor(double seconds) const;
    // Scaled time in ticks: whole while the scale is 0 or 1, as the app's scales are.
    double scaledTicks() const { return scaledTicks_; }
    // This frame's length in ticks at the scale now set: what deltaTime() is in seconds.
    double scaledDeltaTicks() const { return static_cast<double>(deltaTicks_) * timeScale_; }
    std::int64_t ticks() const { return ticks_; }

    // A negative or non-finite scale is refused; traced when the value changes.
    void setTimeScale(double scale);

    void advance(double unscaledDelta) { advanceTicks(ticksFor(unscaledDelta)); }
    void advanceTicks(std::int64_t ticks);

private:
    Trace& trace_;
    std::int64_t ticksPerSecond_ = 60 * kTicksPerFrame;
    std::int64_t deltaTicks_ = 0;
    std::int64_t ticks_ = 0;
    double scaledTicks_ = 0;
    double timeScale_ = 1;
    std::uint64_t frame_ = 0;

    // A division, not a multiplication by the tick's length: 75000 / 30000 is exactly 2.5.
    double seconds(double ticks) const { return ticks / static_cast<double>(ticksPerSecond_); }
};

}  // namespace runtime
