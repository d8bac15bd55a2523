#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace runtime {

// A piece of work run off the main thread (decoding a picture, say). It becomes done only
// when the frame loop polls, so what a task sees never changes under it.
template <class R>
class Job {
public:
    bool isDone() const { return done_; }
    // What the work gave; there is none before the job is done.
    R& result() { return *result_; }

private:
    friend class JobQueue;
    std::optional<R> result_;  // a result need not have a value before the work gives it one
    bool done_ = false;        // set by the main thread
};

// Worker threads for jobs. Deterministic on purpose: a job started in one frame is done at the
// next poll, which waits for it if it is still running; jobs started together run side by side.
class JobQueue {
public:
    explicit JobQueue(unsigned workers = 0);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    template <class R>
    std::shared_ptr<Job<R>> run(std::function<R()> work) {
        auto job = std::make_shared<Job<R>>();
        submit([job, work = std::move(work)] { job->result_.emplace(work()); }, [job] { job->done_ = true; });
        return job;
    }

    // Main thread, once a frame: waits for every job started before, then marks them done.
    void poll();
    std::size_t pending() const;

private:
    struct Entry {
        std::function<void()> work;
        std::function<void()> done;
        bool finished = false;
    };
    void submit(std::function<void()> work, std::function<void()> done);
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<Entry>> queue_;     // not yet taken by a worker
    std::vector<std::shared_ptr<Entry>> started_;  // submitted, not yet reported done
    std::vector<std::thread> threads_;
    unsigned wanted_;
    bool stopping_ = false;
};

}  // namespace runtime
