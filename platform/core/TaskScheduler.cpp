#include "platform/core/TaskScheduler.h"

#include <algorithm>
#include <utility>

namespace runtime {

std::size_t TaskScheduler::waiting() const {
    std::size_t n = 0;
    for (const List* list : {&kept_, &fresh_, &end_, &readKept_, &readFresh_, &readEnd_})
        n += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](Task::Handle h) { return bool(h); }));
    return n;
}

void TaskScheduler::grow(List& list) {
    list.reserve(std::max<std::size_t>(64, list.capacity() * 2));
    for (auto& h : list)
        if (h) h.promise().waitSlot = &h;
}

bool TaskScheduler::due(const Task::promise_type& p, std::uint64_t frame, double scaledTicks) {
    switch (static_cast<WaitKind>(p.waitKind)) {
        case WaitKind::NextFrame:
            return frame > p.waitFrame;
        case WaitKind::Seconds:
            return frame > p.waitFrame && scaledTicks >= p.waitDueTick;
        case WaitKind::Until:
            return !p.waitHolds || p.waitHolds(p.waitSubject);
        case WaitKind::EndOfFrame:
            break;
    }
    return false;
}

void TaskScheduler::resumeFrameWaits(std::uint64_t frame, double scaledTicks) {
    frame_ = frame;
    scaledTicks_ = scaledTicks;
    // Only waits that exist now take part: their lists are swapped out to be read, and every
    // wait from here on is written to the emptied ones.
    std::swap(kept_, readKept_);
    std::swap(fresh_, readFresh_);
    for (List* read : {&readKept_, &readFresh_}) {
        // By index: a resumed task may empty places further on (destroying another task).
        const std::size_t n = read->size();
        for (std::size_t i = 0; i < n; ++i) {
            Task::Handle h = (*read)[i];
            if (!h) continue;  // destroyed while it waited
            auto& p = h.promise();
            if (!due(p, frame, scaledTicks)) {
                carry(kept_, h);
                continue;
            }
            h.resume();
        }
        read->clear();
    }
}

void TaskScheduler::resumeEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    std::swap(end_, readEnd_);
    const std::size_t n = readEnd_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Task::Handle h = readEnd_[i];
        if (!h) continue;
        h.resume();
    }
    readEnd_.clear();
}

}  // namespace runtime
