/*
 * Runs work on worker threads and the done callbacks on the thread that calls poll. A submitted
 * entry sits in two lists: workers take it from queue_, while started_ keeps it until poll has
 * seen it finish. One mutex guards both lists and the finished flags, and is not held while work
 * or done runs.
 */
#include "platform/core/JobQueue.h"

#include <algorithm>

namespace runtime {

JobQueue::JobQueue(unsigned workers) {
    unsigned cores = std::thread::hardware_concurrency();
    // Zero workers means one fewer than the cores, kept within 1 to 8: 4 cores give 3, 16 give 8,
    // an unknown count (0) gives 1.
    wanted_ = workers ? workers : std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
}

JobQueue::~JobQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void JobQueue::submit(std::function<void()> work, std::function<void()> done) {
    auto entry = std::make_shared<Entry>(Entry{std::move(work), std::move(done)});
    {
        std::lock_guard lock(mutex_);
        // Threads start on first use: a world that never runs a job has none.
        if (threads_.empty())
            for (unsigned i = 0; i < wanted_; ++i) threads_.emplace_back([this] { workerLoop(); });
        queue_.push_back(entry);
        started_.push_back(entry);
    }
    wake_.notify_one();
}

void JobQueue::workerLoop() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Leaves only once the queue is empty, so the destructor's join also waits for work
            // still queued.
            if (stopping_ && queue_.empty()) return;
            entry = std::move(queue_.front());
            queue_.pop_front();
        }
        entry->work();
        {
            std::lock_guard lock(mutex_);
            entry->finished = true;
        }
        finished_.notify_all();
    }
}

void JobQueue::poll() {
    std::vector<std::shared_ptr<Entry>> ready;
    {
        std::unique_lock lock(mutex_);
        if (started_.empty()) return;
        finished_.wait(lock, [this] {
            return std::all_of(started_.begin(), started_.end(), [](auto& e) { return e->finished; });
        });
        ready.swap(started_);
    }
    // Called without the lock, so a done callback may submit again; that job waits for the next
    // poll.
    for (auto& e : ready) e->done();
}

std::size_t JobQueue::pending() const {
    std::lock_guard lock(mutex_);
    return started_.size();
}

}  // namespace runtime
