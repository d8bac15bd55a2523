#pragma once
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Task.h"

namespace runtime {

// Keeps the suspended tasks in the order they began to wait, which is the order they resume in:
// the waits of step 6 (next frame, seconds, condition) and end-of-frame waits apart. A list holds
// only coroutine handles; each task's wait lives in its own promise, which also points at the
// task's place in its list, so a task destroyed while it waits (its owner gone) empties its place
// at once and the pass steps over it.
//
// A pass swaps the lists written since the last one out to be read, and writes into emptied ones:
// a wait not yet due goes, in order, to the `kept` list, and a wait made meanwhile (by a resumed
// task or anyone else) to the `fresh` one, so the next pass sees the kept waits first and then the
// new ones in the order they were made. An entry never moves while it waits unless its list grows,
// and once the lists have grown to the most tasks ever waiting nothing allocates.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;  // the promises point into its lists
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    void awaitNextFrame(Task::Handle h) { enter(fresh_, h, WaitKind::NextFrame); }
    // Scaled time in whole ticks: the nearest tick to `seconds` from now.
    void awaitSeconds(Task::Handle h, double seconds) {
        h.promise().waitDueTick = scaledTicks_ + std::round(seconds * ticksPerSecond_);
        enter(fresh_, h, WaitKind::Seconds);
    }
    void awaitCondition(Task::Handle h, const void* subject, bool (*holds)(const void*)) {
        h.promise().waitSubject = subject;
        h.promise().waitHolds = holds;
        enter(fresh_, h, WaitKind::Until);
    }
    void awaitEndOfFrame(Task::Handle h) { enter(end_, h, WaitKind::EndOfFrame); }

    // A task's coroutine is being destroyed.
    static void forget(Task::promise_type& p) {
        if (p.waitSlot) *p.waitSlot = {};
        p.waitSlot = nullptr;
    }

    // Step 6 of the frame: next-frame, seconds and condition waits that are due.
    void resumeFrameWaits(std::uint64_t frame, double scaledTicks);
    // Step 9: end-of-frame waits made before this call.
    void resumeEndOfFrame(std::uint64_t frame);

    void setClock(std::uint64_t frame, double scaledTicks, std::int64_t ticksPerSecond) {
        frame_ = frame;
        scaledTicks_ = scaledTicks;
        ticksPerSecond_ = static_cast<double>(ticksPerSecond);
    }
    // Tasks waiting, as counted between passes (during one, the places being read still hold the
    // tasks already resumed).
    std::size_t waiting() const;

private:
    using List = std::vector<Task::Handle>;
    // Written: waits carried over by the last pass, waits made since it began, end-of-frame waits.
    List kept_, fresh_, end_;
    // Read by the pass that runs; empty between passes, their buffers kept for the next swap.
    List readKept_, readFresh_, readEnd_;
    std::uint64_t frame_ = 0;
    double scaledTicks_ = 0;
    double ticksPerSecond_ = 60000;

    void enter(List& list, Task::Handle h, WaitKind kind) {
        auto& p = h.promise();
        p.waitKind = static_cast<std::uint8_t>(kind);
        p.waitFrame = frame_;
        carry(list, h);
    }
    static void carry(List& list, Task::Handle h) {
        if (list.size() == list.capacity()) [[unlikely]]
            grow(list);
        list.push_back(h);
        h.promise().waitSlot = &list.back();
    }
    // More room, and every waiting promise told where its place moved.
    static void grow(List& list);
    // True when the wait `p` is in is over at `frame`, `scaledTicks`.
    static bool due(const Task::promise_type& p, std::uint64_t frame, double scaledTicks);
};

// Here rather than beside the waits: they call the scheduler inline, as a suspension is on every
// task's hot path.
inline void NextFrameWait::await_suspend(Task::Handle h) const {
    h.promise().scheduler->awaitNextFrame(h);
}
inline void SecondsWait::await_suspend(Task::Handle h) const {
    h.promise().scheduler->awaitSeconds(h, seconds);
}
inline void EndOfFrameWait::await_suspend(Task::Handle h) const {
    h.promise().scheduler->awaitEndOfFrame(h);
}
inline void UntilWait::await_suspend(Task::Handle h) const {
    h.promise().scheduler->awaitCondition(h, subject, holds);
}

}  // namespace runtime
