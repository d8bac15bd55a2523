#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Task.h"

namespace runtime {

// Keeps the suspended tasks in two queues (waits of step 6, and end-of-frame waits) in the
// order they began to wait, which is the order they resume in. A queue holds only coroutine
// handles; each task's wait lives in its own promise, which also knows its place in the queue,
// so a task destroyed while it waits (its owner gone) takes itself out at once.
class TaskScheduler {
public:
    void suspend(Task::Handle h, const Wait& wait);
    // A task's coroutine is being destroyed.
    void forget(Task::promise_type& p);

    // Step 6 of the frame: next-frame, seconds and condition waits that are due.
    void resumeFrameWaits(std::uint64_t frame, double scaledTicks);
    // Step 9: end-of-frame waits made before this call.
    void resumeEndOfFrame(std::uint64_t frame);

    // Scaled time in the clock's ticks; a wait of seconds becomes the nearest whole number of ticks.
    void setClock(std::uint64_t frame, double scaledTicks, std::int64_t ticksPerSecond) {
        frame_ = frame;
        scaledTicks_ = scaledTicks;
        ticksPerSecond_ = static_cast<double>(ticksPerSecond);
    }
    std::size_t waiting() const;

private:
    std::vector<Task::Handle> frameQueue_;  // next-frame, seconds and condition waits
    std::vector<Task::Handle> endQueue_;    // end-of-frame waits
    std::uint64_t frame_ = 0;
    double scaledTicks_ = 0;
    double ticksPerSecond_ = 60000;

    // Moves the handles made during a pass (from `from` on) down behind the `kept` ones.
    static void compact(std::vector<Task::Handle>& queue, std::size_t kept, std::size_t from);
};

// Here rather than beside Wait: a suspension is on every task's hot path and wants inlining.
inline void Wait::await_suspend(Task::Handle h) {
    h.promise().scheduler->suspend(h, *this);
}

}  // namespace runtime
