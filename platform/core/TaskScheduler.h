#pragma once
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/Task.h"

namespace runtime {

// Keeps the waits of suspended tasks in a slot table, so that a task destroyed while waiting
// (its owner gone) simply leaves its slot; resumes happen only at the frame's fixed points.
class TaskScheduler {
public:
    int acquire();
    void release(int slot);
    void suspend(int slot, Task::Handle h, const Wait& wait);

    // Step 6 of the frame: next-frame, seconds and condition waits that are due.
    void resumeFrameWaits(std::uint64_t frame, double scaledTime);
    // Step 9: end-of-frame waits registered before this call.
    void resumeEndOfFrame(std::uint64_t frame);

    void setClock(std::uint64_t frame, double scaledTime) {
        frame_ = frame;
        scaledTime_ = scaledTime;
    }
    std::size_t waiting() const;

private:
    struct Slot {
        Task::Handle handle;
        std::uint32_t generation = 0;
        bool inUse = false;
        bool waiting = false;
        WaitKind kind = WaitKind::NextFrame;
        std::uint64_t frame = 0;
        std::uint64_t sequence = 0;
        double until = 0;
        const void* subject = nullptr;
        bool (*holds)(const void*) = nullptr;
    };
    struct Ready {
        std::uint64_t sequence;
        int slot;
        std::uint32_t generation;
    };
    std::vector<Slot> slots_;
    std::vector<int> free_;
    std::vector<Ready> ready_;
    std::uint64_t sequence_ = 0;
    std::uint64_t frame_ = 0;
    double scaledTime_ = 0;

    template <class Due>
    void resumeDue(Due due);
};

}  // namespace runtime
