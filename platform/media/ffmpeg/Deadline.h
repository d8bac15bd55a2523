#pragma once
#include <chrono>

namespace runtime {

// A moment after which a piece of work gives up. FFmpeg asks it through an interrupt callback
// while it waits on input, so a stalled file or camera ends with an error instead of a hang.
class Deadline {
public:
    void start(double seconds) {
        end_ = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }
    bool passed() const { return std::chrono::steady_clock::now() > end_; }

    // For AVIOInterruptCB: opaque is a Deadline.
    static int interrupt(void* deadline) { return static_cast<const Deadline*>(deadline)->passed() ? 1 : 0; }

private:
    std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace runtime
