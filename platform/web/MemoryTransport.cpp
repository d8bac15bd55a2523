/*
 * Stands in for a network by computing each reply inside start(). The reply is then either handed
 * to onDone before start() returns or queued until release(). One mutex guards the shared state,
 * but it is dropped around the handler and onDone, since both may call back into this object and
 * the mutex is not recursive.
 */
#include "platform/web/MemoryTransport.h"

namespace runtime {

MemoryTransport::Result MemoryTransport::ok(std::string_view body, long status, std::string reason) {
    Result r;
    r.status = status;
    r.reason = std::move(reason);
    r.body.assign(body.begin(), body.end());
    return r;
}

MemoryTransport::Result MemoryTransport::failure(std::string error) {
    Result r;
    r.error = std::move(error);
    return r;
}

void MemoryTransport::answer(std::string url, Result result) {
    std::lock_guard lock(mutex_);
    table_[std::move(url)] = std::move(result);
}

void MemoryTransport::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Turning holding off does not deliver what is already queued; that takes a release().
void MemoryTransport::holdAnswers(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
}

std::size_t MemoryTransport::release() {
    std::deque<Held> ready;
    {
        std::lock_guard lock(mutex_);
        // Once swapped out, these answers are beyond the reach of cancel(), and requests started
        // from a callback queue up for the next release().
        ready.swap(held_);
    }
    for (Held& h : ready) h.onDone(std::move(h.result));
    return ready.size();
}

std::vector<Transport::Request> MemoryTransport::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::uint64_t> MemoryTransport::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::size_t MemoryTransport::held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

std::uint64_t MemoryTransport::start(Request request, std::function<void(Result)> onDone) {
    std::uint64_t id = 0;
    Handler handler;
    Result result = ok("", 404, "Not Found");
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        received_.push_back(request);
        handler = handler_;
        // The table is consulted only without a handler. The entry is copied, so one answer serves
        // repeated requests.
        if (auto it = table_.find(request.url); !handler && it != table_.end()) result = it->second;
    }
    // Outside the lock, so a handler may look at what was received.
    if (handler) result = handler(request);
    // A body of exactly maxBytes passes; with a cap of 0 only an empty body does.
    if (result.error.empty() && result.body.size() > request.maxBytes) {
        result = failure("Body exceeds size cap of " + std::to_string(request.maxBytes) + " bytes");
    }
    {
        std::lock_guard lock(mutex_);
        if (hold_) {
            held_.push_back(Held{id, std::move(result), std::move(onDone)});
            return id;
        }
    }
    onDone(std::move(result));
    return id;
}

void MemoryTransport::cancel(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // Recorded even when the id is unknown or already answered.
    cancelled_.push_back(id);
    std::erase_if(held_, [id](const Held& h) { return h.id == id; });
}

}  // namespace runtime
