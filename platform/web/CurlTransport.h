#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/web/Transport.h"

namespace runtime {

// HTTP and HTTPS over libcurl: one multi handle driven by one background thread. start() and
// cancel() only queue work and wake the thread, so they never wait on the network.
class CurlTransport final : public Transport {
public:
    struct Options {
        long connectTimeoutSeconds = 15;
        long maxRedirects = 8;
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
    void drop(std::uint64_t id);

    const Options options_;
    void* multi_ = nullptr;  // the CURLM handle; kept opaque so callers need no curl headers
    std::atomic<std::uint64_t> nextId_{1};

    std::mutex mutex_;  // guards the three below, shared with callers' threads
    std::vector<Start> starts_;
    std::vector<std::uint64_t> cancels_;
    bool stopping_ = false;

    // Owned by the background thread alone.
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace runtime
