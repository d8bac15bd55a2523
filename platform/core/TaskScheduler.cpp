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
    slots_[slot] = Slot{};
    free_.push_back(slot);
}

void TaskScheduler::suspend(Task::Handle h, const Wait& wait) {
    auto& p = h.promise();
    p.waitKind = static_cast<int>(wait.kind);
    p.waitFrame = frame_;
    p.waitUntil = scaledTime_ + wait.seconds;
    p.waitSubject = wait.subject;
    p.waitHolds = wait.holds;
    std::uint64_t sequence = ++sequence_;
    Slot& s = slots_[p.slot];
    s.handle = h;
    s.waitSequence = sequence;
    (wait.kind == WaitKind::EndOfFrame ? endQueue_ : frameQueue_).push_back({sequence, p.slot});
}

std::size_t TaskScheduler::waiting() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.inUse && s.waitSequence != 0; }));
}

void TaskScheduler::resumeFrameWaits(std::uint64_t frame, double scaledTime) {
    frame_ = frame;
    scaledTime_ = scaledTime;
    // Only waits that exist now take part; a task that waits again while being resumed is
    // looked at next time. Waits that are not due keep their place ahead of the new ones.
    processing_.swap(frameQueue_);
    frameQueue_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < processing_.size(); ++i) {
        const Entry e = processing_[i];
        if (!current(e)) continue;
        const auto& p = slots_[e.slot].handle.promise();
        bool due = false;
        switch (static_cast<WaitKind>(p.waitKind)) {
            case WaitKind::NextFrame: due = frame > p.waitFrame; break;
            case WaitKind::Seconds: due = frame > p.waitFrame && scaledTime >= p.waitUntil; break;
            case WaitKind::Until: due = !p.waitHolds || p.waitHolds(p.waitSubject); break;
            case WaitKind::EndOfFrame: break;
        }
        if (due)
            resume(e);
        else
            processing_[kept++] = e;
    }
    processing_.resize(kept);
    processing_.insert(processing_.end(), frameQueue_.begin(), frameQueue_.end());
    frameQueue_.swap(processing_);
    processing_.clear();
}

void TaskScheduler::resumeEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    processing_.swap(endQueue_);
    endQueue_.clear();
    for (const Entry& e : processing_)
        if (current(e)) resume(e);
    processing_.clear();
}

}  // namespace runtime
