#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Task.h"

namespace runtime {

// Keeps the waits of suspended tasks. A task's slot is released when its coroutine is
// destroyed (its owner gone), so a wait queued for it is recognised as stale and skipped.
// Waits queue in the order they were made, which is the order they resume in.
class TaskScheduler {
public:
    int acquire();
    void release(int slot);
    void suspend(Task::Handle h, const Wait& wait);

    // Step 6 of the frame: next-frame, seconds and condition waits that are due.
    void resumeFrameWaits(std::uint64_t frame, double scaledTime);
    // Step 9: end-of-frame waits made before this call.
    void resumeEndOfFrame(std::uint64_t frame);

    void setClock(std::uint64_t frame, double scaledTime) {
        frame_ = frame;
        scaledTime_ = scaledTime;
    }
    std::size_t waiting() const;

private:
    // Per task only what tells a queued wait from a stale one; the wait itself lives in the
    // task's promise, which a resume touches anyway.
    struct Slot {
        Task::Handle handle;
        std::uint64_t waitSequence = 0;  // the sequence of the wait it is in, 0 when running or free
        bool inUse = false;
    };
    struct Entry {
        std::uint64_t sequence;
        int slot;
    };
    std::vector<Slot> slots_;
    std::vector<int> free_;
    std::vector<Entry> frameQueue_;  // next-frame, seconds and condition waits
    std::vector<Entry> endQueue_;    // end-of-frame waits
    std::vector<Entry> processing_;  // reused: no allocation in a steady frame
    std::uint64_t sequence_ = 0;
    std::uint64_t frame_ = 0;
    double scaledTime_ = 0;

    bool current(const Entry& e) const { return slots_[e.slot].waitSequence == e.sequence; }
    void resume(const Entry& e) {
        Slot& s = slots_[e.slot];
        s.waitSequence = 0;
        s.handle.resume();
    }
};

// Here rather than beside Wait: a suspension is on every task's hot path and wants inlining.
inline void Wait::await_suspend(Task::Handle h) { h.promise().scheduler->suspend(h, *this); }

}  // namespace runtime
