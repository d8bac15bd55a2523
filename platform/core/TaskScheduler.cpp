#include "platform/core/TaskScheduler.h"

#include <algorithm>
#include <cmath>

namespace runtime {

void TaskScheduler::suspend(Task::Handle h, const Wait& wait) {
    auto& p = h.promise();
    p.waitKind = static_cast<int>(wait.kind);
    p.waitFrame = frame_;
    p.waitUntil = scaledTicks_ + std::round(wait.seconds * ticksPerSecond_);
    p.waitSubject = wait.subject;
    p.waitHolds = wait.holds;
    p.inEndQueue = wait.kind == WaitKind::EndOfFrame;
    auto& queue = p.inEndQueue ? endQueue_ : frameQueue_;
    p.queueIndex = static_cast<int>(queue.size());
    queue.push_back(h);
}

void TaskScheduler::forget(Task::promise_type& p) {
    if (p.queueIndex < 0) return;
    (p.inEndQueue ? endQueue_ : frameQueue_)[static_cast<std::size_t>(p.queueIndex)] = {};
    p.queueIndex = -1;
}

std::size_t TaskScheduler::waiting() const {
    auto live = [](const std::vector<Task::Handle>& q) {
        return static_cast<std::size_t>(
            std::count_if(q.begin(), q.end(), [](Task::Handle h) { return bool(h); }));
    };
    return live(frameQueue_) + live(endQueue_);
}

void TaskScheduler::compact(std::vector<Task::Handle>& queue, std::size_t kept, std::size_t from) {
    for (std::size_t j = from; j < queue.size(); ++j) {
        Task::Handle h = queue[j];
        if (!h) continue;
        queue[kept] = h;
        h.promise().queueIndex = static_cast<int>(kept);
        ++kept;
    }
    queue.resize(kept);
}

void TaskScheduler::resumeFrameWaits(std::uint64_t frame, double scaledTicks) {
    frame_ = frame;
    scaledTicks_ = scaledTicks;
    // Only waits that exist now take part; a task that waits again while being resumed is
    // appended and looked at next time. Waits that are not due keep their place, in order.
    const std::size_t n = frameQueue_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Task::Handle h = frameQueue_[i];
        if (!h) continue;  // destroyed while it waited
        auto& p = h.promise();
        bool due = false;
        switch (static_cast<WaitKind>(p.waitKind)) {
            case WaitKind::NextFrame:
                due = frame > p.waitFrame;
                break;
            case WaitKind::Seconds:
                due = frame > p.waitFrame && scaledTicks >= p.waitUntil;
                break;
            case WaitKind::Until:
                due = !p.waitHolds || p.waitHolds(p.waitSubject);
                break;
            case WaitKind::EndOfFrame:
                break;
        }
        if (!due) {
            frameQueue_[i] = {};
            frameQueue_[kept] = h;
            p.queueIndex = static_cast<int>(kept++);
            continue;
        }
        frameQueue_[i] = {};
        p.queueIndex = -1;
        h.resume();
    }
    compact(frameQueue_, kept, n);
}

void TaskScheduler::resumeEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    const std::size_t n = endQueue_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Task::Handle h = endQueue_[i];
        if (!h) continue;
        endQueue_[i] = {};
        h.promise().queueIndex = -1;
        h.resume();
    }
    compact(endQueue_, 0, n);
}

}  // namespace runtime
