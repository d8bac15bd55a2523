#include "platform/core/TaskScheduler.h"

#include <algorithm>

namespace runtime {

int TaskScheduler::acquire() {
    if (!free_.empty()) {
        int s = free_.back();
        free_.pop_back();
        slots_[s].inUse = true;
        return s;
    }
    slots_.push_back({});
    slots_.back().inUse = true;
    return static_cast<int>(slots_.size() - 1);
}

void TaskScheduler::release(int slot) {
    auto& s = slots_[slot];
    s = Slot{.generation = s.generation + 1};
    free_.push_back(slot);
}

void TaskScheduler::suspend(int slot, Task::Handle h, const Wait& wait) {
    auto& s = slots_[slot];
    s.handle = h;
    s.waiting = true;
    s.kind = wait.kind;
    s.frame = frame_;
    s.sequence = ++sequence_;
    s.until = scaledTime_ + wait.seconds;
    s.subject = wait.subject;
    s.holds = wait.holds;
}

std::size_t TaskScheduler::waiting() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.inUse && s.waiting; }));
}

template <class Due>
void TaskScheduler::resumeDue(Due due) {
    // Only waits that exist now take part: a task that waits again while being resumed
    // is looked at the next time round.
    ready_.clear();
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        auto& s = slots_[i];
        if (s.inUse && s.waiting && due(s)) ready_.push_back({s.sequence, i, s.generation});
    }
    std::sort(ready_.begin(), ready_.end(), [](const Ready& a, const Ready& b) { return a.sequence < b.sequence; });
    for (std::size_t k = 0; k < ready_.size(); ++k) {
        Ready r = ready_[k];
        auto& s = slots_[r.slot];
        if (!s.inUse || s.generation != r.generation || !s.waiting || s.sequence != r.sequence) continue;
        s.waiting = false;
        s.handle.resume();
    }
}

void TaskScheduler::resumeFrameWaits(std::uint64_t frame, double scaledTime) {
    frame_ = frame;
    scaledTime_ = scaledTime;
    resumeDue([&](Slot& s) {
        switch (s.kind) {
            case WaitKind::NextFrame: return frame > s.frame;
            case WaitKind::Seconds: return frame > s.frame && scaledTime >= s.until;
            case WaitKind::Until: return s.holds ? s.holds(s.subject) : true;
            case WaitKind::EndOfFrame: return false;
        }
        return false;
    });
}

void TaskScheduler::resumeEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    std::uint64_t before = sequence_;
    resumeDue([&](Slot& s) { return s.kind == WaitKind::EndOfFrame && s.sequence <= before; });
}

}  // namespace runtime
