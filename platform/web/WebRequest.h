#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

class WebClient;

// One request as the app sees it, shared between the client and whoever waits for it.
// Every member is read and written on the main thread only; the client fills it in poll().
class WebRequest {
public:
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // "" on success; for HTTP status >= 400 the code and reason phrase ("404 Not Found");
    // for a transfer failure the transport's message.
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The body moves to its one reader (a decode), which spares a copy of a large download;
    // the request holds none afterwards.
    std::vector<std::uint8_t> takeBytes() { return std::exchange(bytes_, {}); }
    bool fromCache() const { return fromCache_; }
    // The waiter gives up: a running transfer is cancelled and the request never becomes done.
    // A request whose last owner lets go without aborting is only forgotten: its transfer runs
    // to its end (within the transport's limits), so a message sent is not lost with its screen.
    void abort();
    bool isAborted() const { return aborted_; }

private:
    friend class WebClient;

    void finish(long status, std::string error, std::vector<std::uint8_t> bytes, bool fromCache);

    std::string url_;
    bool done_ = false;
    bool aborted_ = false;
    bool fromCache_ = false;
    long status_ = 0;
    std::string error_;
    std::vector<std::uint8_t> bytes_;
    // Set by the client: tells it this request is no longer wanted, and whether to cancel the
    // transfer (abort) or let it run unread (last owner gone).
    std::function<void(bool cancel)> release_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

}  // namespace runtime
