/*
 * Runs the coroutine tasks that a behaviour owns, from their first step to their destruction.
 * Starting one links its promise to the behaviour and the scheduler; failures are logged through
 * that owner, and a destroyed promise takes itself off the scheduler.
 */
#include "platform/core/Behaviour.h"

#include <algorithm>
#include <exception>

#include "platform/core/World.h"

namespace runtime {

Behaviour::~Behaviour() {
    stopAllTasks();
}

void Behaviour::startTask(Task task) {
    if (!task.valid()) return;
    // Finished tasks are dropped now and then, not on every start.
    if (tasks_.size() >= 8 && tasks_.size() % 8 == 0)
        std::erase_if(tasks_, [](const Task& t) { return t.done(); });
    auto& promise = task.handle().promise();
    // Both links must be set before the first resume, since the task's body may wait or fail at
    // once.
    promise.owner = this;
    promise.scheduler = &world().scheduler();
    // Taken before the move, and resumed through this copy because the task may start others and
    // so reallocate tasks_.
    auto h = task.handle();
    tasks_.push_back(std::move(task));
    h.resume();
}

void Behaviour::stopAllTasks() {
    // Moved out first: destroying a coroutine may run destructors that start or stop tasks.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    tasks.clear();
}

std::size_t Behaviour::runningTasks() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.done(); }));
}

void Task::promise_type::unhandled_exception() {
    failed = true;
    waitSlot = nullptr;
    if (!owner) return;
    try {
        throw;
    } catch (const std::exception& e) {
        owner->world().log().error(std::string("Task of ") + owner->object().name() + " failed: " + e.what());
    } catch (...) {
        owner->world().log().error("Task of " + owner->object().name() + " failed");
    }
}

Task::promise_type::~promise_type() {
    if (scheduler) scheduler->forget(*this);
}

}  // namespace runtime
