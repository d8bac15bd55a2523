#pragma once
#include <cstdint>

namespace runtime {

class Time;

// Scaled time counted frame by frame in the clock's whole ticks, for a timeline that runs a step
// once some seconds have passed since it began. A sum of float or double frame times drifts:
// 540 frames of 1/30 s add up to a little over 18, so a step set for "past 18 s" would run a
// frame early. Counted in ticks, the time is exact, and `passed(T)` is first true on the frame
// whose time since the start is above T, at any frame rate. Nothing is counted while the time
// scale is 0.
class TimeCounter {
public:
    // Adds the frame's scaled time, as `Time::deltaTime` gives it.
    void add(const Time& time);
    void reset() { ticks_ = 0; }

    double seconds() const;
    // Strictly more than `threshold` seconds. Thresholds are doubles: a float such as 8.4f lies
    // below 8.4, and would count a time of exactly 8.4 as past it.
    bool passed(double threshold) const { return seconds() > threshold; }
    bool passed(float) const = delete;
    bool below(double bound) const { return seconds() < bound; }
    bool below(float) const = delete;

    // A length a scene gives as a float, as the decimal it was written as: 8.4f is read back as
    // 8.4, not as the float's own value just below it.
    static double asWritten(float seconds);

private:
    double ticks_ = 0;                 // whole while the time scale is 0 or 1, as the app's scales are
    std::int64_t ticksPerSecond_ = 0;  // the tick they are counted in; 0 until the first frame
};

}  // namespace runtime
