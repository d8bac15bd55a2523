#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/web/FormEncoding.h"
#include "platform/web/Transport.h"
#include "platform/web/VersionCache.h"
#include "platform/web/WebRequest.h"

namespace runtime {

class BackgroundWorker;

// The app's way to the web. Called on the main thread only. Transfers run on the transport's
// thread; their results wait in a locked inbox and are applied to their requests in poll() (or
// its two halves), so a request's state never changes while a frame's code looks at it. A
// request that its waiters abort is cancelled; one they drop runs to its end unread. Neither is
// reported. A host is sent a few requests at a time; the others wait their turn in the order
// made and start as those before them are answered (on the main thread, so which requests are
// under way in a frame is the same on every run), and a screen of rows never holds hundreds of
// transfers, or their bodies, at once.
class WebClient {
public:
    using Observer = std::function<void(std::string_view method, std::string_view url, bool fromCache)>;
    // A network request's end: its status, or the error text when it failed.
    using EndObserver = std::function<void(std::string_view method, std::string_view url, long status,
                                           std::string_view error)>;
    // A download that arrived but could not be kept in the cache (a full disk, a file-size
    // limit): why, on the main thread. The download itself is answered as usual.
    using CacheProblemObserver = std::function<void(std::string_view reason)>;
    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t kDefaultMaxPerHost = 8;

    WebClient(std::unique_ptr<Transport> transport, std::shared_ptr<VersionCache> cache);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // `maxBytes` bounds this reply below the client's own cap (a picture needs far less than a
    // bundle); 0 leaves the client's cap.
    WebRequestPtr get(std::string url, std::size_t maxBytes = 0);
    // application/x-www-form-urlencoded, fields in order.
    WebRequestPtr postForm(std::string url, std::vector<FormField> fields);
    // A copy cached at this version answers without the network; otherwise the download is
    // kept in the cache (when it succeeded) before it answers.
    WebRequestPtr getCached(std::string url, int version);
    // Drops the cached copy of (url, version): its bytes arrived whole but could not be used.
    void evictCached(const std::string& url, int version) {
        if (cacheUsable()) cache_->remove(url, version);
    }
    // A packaged local file; done at the next poll(). Not a network request: not observed.
    WebRequestPtr readFile(std::filesystem::path path);

    // Answers every request whose result has arrived: settle() then answerSettled().
    void poll();
    // A frame does it in two halves: as it begins it settles what has arrived so far, and its
    // poll answers only that. A reply that comes while the frame runs, however fast, waits for
    // the next frame, so it lands in the same frame on every run.
    void settle();
    void answerSettled();
    bool inFlight() const;
    // Waits until every network request in flight has its result waiting for poll(), or until
    // `deadline`; true when they all have. Lets a simulated clock hold while the network answers.
    bool awaitResults(std::chrono::steady_clock::time_point deadline) const;
    // Called when a request starts; a cache hit is reported with fromCache true.
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // Called when a network request that someone still waits for is answered.
    void setEndObserver(EndObserver observer) { endObserver_ = std::move(observer); }
    void setCacheProblemObserver(CacheProblemObserver observer) {
        cacheProblemObserver_ = std::move(observer);
    }
    void setMaxBytes(std::size_t maxBytes) { maxBytes_ = maxBytes; }
    // Requests under way to one host at a time (at least one).
    void setMaxPerHost(std::size_t maxPerHost) { maxPerHost_ = maxPerHost ? maxPerHost : 1; }
    // The cache has settled: it opened its folder, or it could not and downloads go on without it.
    bool cacheReady() const { return !cache_ || cache_->isReady() || !cache_->problem().empty(); }

private:
    bool cacheUsable() const { return cache_ && cache_->isReady(); }

    struct Completion {
        std::uint64_t id = 0;
        Transport::Result result;
        bool fromCache = false;
        std::string cacheProblem;  // why the download could not be kept in the cache
    };
    // Where results wait for poll(); shared with the callbacks, which may outlive a start() call.
    struct Inbox {
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<Completion> items;
        void push(Completion completion);
        std::vector<Completion> take();
    };
    struct Pending {
        std::weak_ptr<WebRequest> request;
        std::uint64_t transportId = 0;
        bool network = false;
        bool started = false;  // handed to the transport; otherwise waiting for its host's turn
        std::string method;    // of a network request, for its end's observer
        std::string host;      // of a network request
    };
    struct Waiting {
        std::uint64_t id = 0;
        Transport::Request request;
        std::function<void(Transport::Result)> onDone;
    };
    struct CacheKey {
        std::string url;
        int version = 0;
    };

    std::pair<WebRequestPtr, std::uint64_t> track(std::string url, bool network, std::string method = {});
    WebRequestPtr send(Transport::Request request, const CacheKey* storeAs);
    void release(std::uint64_t id, bool cancel);
    // Hands the request to the transport now, or queues it behind the others to its host.
    void startOrQueue(Waiting waiting);
    void start(Waiting waiting);
    // A request to `host` was answered or given up: the next one waiting for it starts.
    void ended(const std::string& host);
    void notify(std::string_view method, std::string_view url, bool fromCache) const;

    std::unique_ptr<Transport> transport_;
    std::shared_ptr<VersionCache> cache_;
    std::unique_ptr<BackgroundWorker> cacheWriter_;
    std::shared_ptr<Inbox> inbox_;
    std::unordered_map<std::uint64_t, Pending> pending_;
    std::uint64_t nextId_ = 1;
    std::vector<Completion> settled_;  // arrived before the frame began: answered in its poll
    std::size_t maxBytes_ = kDefaultMaxBytes;
    std::size_t maxPerHost_ = kDefaultMaxPerHost;
    std::map<std::string, std::size_t> underWay_;        // started network requests, by host
    std::map<std::string, std::deque<Waiting>> queued_;  // by host, in the order made
    Observer observer_;
    EndObserver endObserver_;
    CacheProblemObserver cacheProblemObserver_;
    // Requests may outlive the client; their release hook checks this first.
    std::shared_ptr<WebClient*> self_;
};

}  // namespace runtime
