#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace runtime {

// Moves bytes. Implementations finish asynchronously and may call onDone from any thread.
// onDone is called at most once per transfer. A cancelled transfer's onDone is not called once
// cancel() has been processed, but one already on its way may still arrive: callers match
// results against what they still wait for.
class Transport {
public:
    struct Request {
        std::string method;  // "GET" or "POST"
        std::string url;
        std::string body;          // request body, POST only
        std::string contentType;   // of the body; empty for none
        std::size_t maxBytes = 0;  // largest body accepted in the reply
    };
    struct Result {
        long status = 0;     // HTTP status of the final response, 0 if none arrived
        std::string reason;  // reason phrase of the final response's status line
        std::string error;   // transfer failure; empty when bytes arrived whole
        std::vector<std::uint8_t> body;
    };

    virtual ~Transport() = default;
    // Returns an id, never 0, for cancel().
    virtual std::uint64_t start(Request request, std::function<void(Result)> onDone) = 0;
    virtual void cancel(std::uint64_t id) = 0;
};

}  // namespace runtime
