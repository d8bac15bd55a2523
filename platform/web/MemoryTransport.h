#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/web/Transport.h"

namespace runtime {

// Answers requests from memory, for unit tests of whatever sits above a transport. Answers come
// from a handler function if one is set, else from a table by address, else "404 Not Found".
// Every request received is recorded. While answers are held, they wait until release() so a
// test can look at a request in flight.
class MemoryTransport final : public Transport {
public:
    using Handler = std::function<Result(const Request&)>;

    static Result ok(std::string_view body, long status = 200, std::string reason = "OK");
    static Result failure(std::string error);

    void answer(std::string url, Result result);
    void setHandler(Handler handler);
    void holdAnswers(bool hold);
    // Delivers every held answer, in the order the requests came; returns how many.
    std::size_t release();

    std::vector<Request> received() const;
    std::vector<std::uint64_t> cancelled() const;
    std::size_t held() const;

    std::uint64_t start(Request request, std::function<void(Result)> onDone) override;
    void cancel(std::uint64_t id) override;

private:
    struct Held {
        std::uint64_t id;
        Result result;
        std::function<void(Result)> onDone;
    };

    mutable std::mutex mutex_;
    Handler handler_;
    std::map<std::string, Result> table_;
    bool hold_ = false;
    std::deque<Held> held_;
    std::vector<Request> received_;
    std::vector<std::uint64_t> cancelled_;
    std::uint64_t nextId_ = 1;
};

}  // namespace runtime
