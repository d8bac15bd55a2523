#pragma once
#include <coroutine>
#include <cstdint>
#include <utility>

namespace runtime {

class TaskScheduler;
class Behaviour;

// A frame task: a coroutine owned by a behaviour. It is created suspended; Behaviour::startTask
// runs it at once up to its first wait. Destroying the Task (its owner destroyed or deactivated)
// ends the coroutine without resuming it.
class Task {
public:
    struct promise_type {
        // What every suspension and resume reads first, packed at the front of the frame.
        TaskScheduler* scheduler = nullptr;
        // Where the task waits: its place in one of the scheduler's lists. While it runs it still
        // points at the place it was resumed from, which the pass no longer reads; suspending
        // again moves it, and finishing (return_void, unhandled_exception) clears it.
        std::coroutine_handle<promise_type>* waitSlot = nullptr;
        // The wait the task is in, kept in its own frame: it is in cache when the task runs.
        std::uint64_t waitFrame = 0;
        std::uint8_t waitKind = 0;
        bool failed = false;
        Behaviour* owner = nullptr;
        double waitDueTick = 0;  // a seconds wait: the scaled tick it is due at
        const void* waitSubject = nullptr;
        bool (*waitHolds)(const void*) = nullptr;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { waitSlot = nullptr; }
        void unhandled_exception();
        ~promise_type();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

enum class WaitKind { NextFrame, Seconds, EndOfFrame, Until };

// What a task waits for, used as `co_await nextFrame();` and so on: one small type per kind, so a
// suspension stores only what its kind needs and the scheduler's entry for it is known at compile
// time. Their await_suspend calls are in TaskScheduler.h.
//
// Waits are trivially destructible on purpose: GCC 12 destroys temporaries of a co_await
// expression twice, so nothing with a destructor (a lambda with captures, a shared_ptr, a
// std::function, a string) may be created inside one. Pass named variables instead:
// `auto w = web.get(url); co_await untilDone(*w);`.
struct Awaitable {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct NextFrameWait : Awaitable {
    void await_suspend(Task::Handle h) const;
};
struct SecondsWait : Awaitable {
    explicit SecondsWait(double s) : seconds(s) {}
    void await_suspend(Task::Handle h) const;
    double seconds;
};
struct EndOfFrameWait : Awaitable {
    void await_suspend(Task::Handle h) const;
};
struct UntilWait : Awaitable {
    UntilWait(const void* s, bool (*h)(const void*)) : subject(s), holds(h) {}
    void await_suspend(Task::Handle h) const;
    const void* subject;
    bool (*holds)(const void*);
};

inline NextFrameWait nextFrame() {
    return {};
}
// Scaled seconds: a time scale of 0 holds the wait.
inline SecondsWait seconds(double s) {
    return SecondsWait(s);
}
inline EndOfFrameWait endOfFrame() {
    return {};
}
// Checked once a frame, after Update, until `subject.isDone()` holds (a web request, say).
// `subject` must outlive the wait: a named variable of the task.
template <class T>
UntilWait untilDone(const T& subject) {
    return UntilWait(&subject, [](const void* s) { return static_cast<const T*>(s)->isDone(); });
}

}  // namespace runtime
