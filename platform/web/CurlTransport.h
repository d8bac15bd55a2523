#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/files/Result.h"
#include "platform/web/Transport.h"

namespace runtime {

// HTTP and HTTPS over libcurl: one multi handle driven by one background thread. start() and
// cancel() only queue work and wake the thread, so they never wait on the network. Every transfer
// has a stall limit (no byte either way for that long) and an overall limit, so a server that
// stops sending, trickles or never answers cannot hold a transfer for good. Redirects are
// followed here, hop by hop, under RedirectPolicy. The bodies of all transfers under way share
// one budget, so however many run at once they cannot take the memory.
class CurlTransport final : public Transport {
public:
    struct Options {
        long connectTimeoutSeconds = 15;
        long maxRedirects = 8;
        std::chrono::milliseconds stallLimit{15'000};
        std::chrono::milliseconds totalLimit{120'000};
        // How long the destructor lets transfers still running finish (messages nobody waits for
        // any more, say) before it cancels them.
        std::chrono::milliseconds exitGrace{0};
        // "HOST:PORT:CONNECT-HOST:CONNECT-PORT": requests to HOST:PORT connect there instead, so an
        // address can stay the same while the server behind it moves (curl's CONNECT_TO).
        std::vector<std::string> connectTo;
        // Bytes the bodies of every transfer under way may hold together; one that would take
        // more fails.
        std::size_t maxBytesInFlight = std::size_t{128} << 20;
    };

    CurlTransport();
    explicit CurlTransport(Options options);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    std::uint64_t start(Request request, std::function<void(Result)> onDone) override;
    void cancel(std::uint64_t id) override;

private:
    struct Transfer;
    struct Start {
        std::uint64_t id;
        Request request;
        std::function<void(Result)> onDone;
    };

    void run();
    void begin(Start start);
    void finish(void* easy, int code);
    // Starts the next hop of a redirect; false (with the reason in `refusal`) when it is refused.
    // True once the transfer goes on at the redirect's target; false when the 3xx is the answer
    // itself; the refusal, as the transfer's error text, when it may not be followed.
    runtime::Result<bool> followRedirect(Transfer& t);
    void complete(Transfer& t, Result result);
    // Fails transfers past their limits; returns how long the loop may sleep before the next check.
    std::chrono::milliseconds enforceLimits();
    void drop(std::uint64_t id);

    const Options options_;
    void* multi_ = nullptr;      // the CURLM handle; kept opaque so callers need no curl headers
    void* connectTo_ = nullptr;  // the curl_slist of options_.connectTo, shared by every transfer
    std::atomic<std::uint64_t> nextId_{1};

    std::mutex mutex_;  // guards the three below, shared with callers' threads
    std::vector<Start> starts_;
    std::vector<std::uint64_t> cancels_;
    bool stopping_ = false;

    // Owned by the background thread alone.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::size_t bytesInFlight_ = 0;

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace runtime
