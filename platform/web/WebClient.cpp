/*
 * Tracks web requests by id, limits how many run per host, and answers them on the main thread.
 * Network requests pass from send() through startOrQueue() and start() to the transport, whose
 * callback pushes a completion into the inbox; cache hits and local files push theirs directly.
 * settle() moves the inbox into settled_, then answerSettled() matches completions to pending_
 * entries, gives back host turns and finishes the requests. Only the inbox is locked, so callbacks
 * on other threads touch nothing else of the client.
 */
#include "platform/web/WebClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/files/FileReader.h"
#include "platform/web/BackgroundWorker.h"
#include "platform/web/HttpStatusError.h"
#include "platform/web/UrlHost.h"

namespace runtime {

void WebClient::Inbox::push(Completion completion) {
    {
        std::lock_guard lock(mutex);
        items.push_back(std::move(completion));
    }
    // Notified after the lock is released, so a thread woken in awaitResults() does not block at
    // once on the same mutex.
    arrived.notify_all();
}

std::vector<WebClient::Completion> WebClient::Inbox::take() {
    std::lock_guard lock(mutex);
    return std::exchange(items, {});
}

WebClient::WebClient(std::unique_ptr<Transport> transport, std::shared_ptr<VersionCache> cache)
    : transport_(std::move(transport)),
      cache_(std::move(cache)),
      inbox_(std::make_shared<Inbox>()),
      self_(std::make_shared<WebClient*>(this)) {
    if (cache_) cacheWriter_ = std::make_unique<BackgroundWorker>();
}

WebClient::~WebClient() {
    // Release hooks hold only a weak pointer to self_, so from here on a request that outlives the
    // client finds it gone and does nothing.
    self_.reset();
    // The transport goes first: once it is gone no callback can post to the cache writer, which
    // then finishes the writes already queued.
    transport_.reset();
    cacheWriter_.reset();
}

std::pair<WebRequestPtr, std::uint64_t> WebClient::track(std::string url, bool network, std::string method) {
    // Ids only rise, which lets answerSettled() recover the order of the requests by sorting on
    // them.
    const std::uint64_t id = nextId_++;
    auto request = std::make_shared<WebRequest>(std::move(url));
    request->release_ = [self = std::weak_ptr<WebClient*>(self_), id](bool cancel) {
        if (auto client = self.lock()) (*client)->release(id, cancel);
    };
    pending_.emplace(id, Pending{request, 0, network, false, std::move(method), {}});
    return {request, id};
}

WebRequestPtr WebClient::send(Transport::Request request, const CacheKey* storeAs) {
    // Zero means the client's cap, and a larger wish is cut to it: with a 64 MiB cap, 0 and 100
    // MiB both give 64 MiB, while 1 MiB stays 1 MiB.
    request.maxBytes = request.maxBytes ? std::min(request.maxBytes, maxBytes_) : maxBytes_;
    // Not a structured binding: the lambdas below capture the id, which clang 14 refuses for bindings.
    auto tracked = track(request.url, true, request.method);
    WebRequestPtr webRequest = tracked.first;
    const std::uint64_t id = tracked.second;
    std::function<void(Transport::Result)> onDone;
    if (storeAs && cacheUsable()) {
        // The callback shares ownership of the inbox and cache but holds the writer as a plain
        // pointer. That pointer stays valid because the destructor drops the transport before the
        // writer.
        onDone = [inbox = inbox_, id, cache = cache_, writer = cacheWriter_.get(),
                  key = *storeAs](Transport::Result result) {
            // Failures and error statuses skip the cache, so an error page is not served later as
            // the cached copy.
            if (!result.error.empty() || result.status >= 400) {
                inbox->push(Completion{id, std::move(result), false});
                return;
            }
            // Stored before it is answered, so whoever waits finds it cached from then on.
            writer->post([inbox, id, cache, key, result = std::move(result)]() mutable {
                // The body must be stored before the next line moves the result away. A failed
                // store only adds its reason to the completion; the download is still answered.
                auto stored = cache->store(key.url, key.version, result.body);
                inbox->push(Completion{id, std::move(result), false, stored ? "" : stored.error().message});
            });
        };
    } else {
        onDone = [inbox = inbox_, id](Transport::Result result) {
            inbox->push(Completion{id, std::move(result), false});
        };
    }
    // The host has to be recorded before startOrQueue() reads it, and taken from the URL before
    // the request is moved.
    if (auto it = pending_.find(id); it != pending_.end()) it->second.host = urlHost(request.url);
    startOrQueue(Waiting{id, std::move(request), std::move(onDone)});
    return webRequest;
}

void WebClient::startOrQueue(Waiting waiting) {
    auto it = pending_.find(waiting.id);
    if (it == pending_.end()) return;
    const std::string& host = it->second.host;
    // With a limit of 8, the eighth request sees a count of 7 and starts; the ninth sees 8 and is
    // queued.
    if (underWay_[host] >= maxPerHost_) {
        queued_[host].push_back(std::move(waiting));
        return;
    }
    start(std::move(waiting));
}

void WebClient::start(Waiting waiting) {
    auto it = pending_.find(waiting.id);
    if (it == pending_.end()) return;
    ++underWay_[it->second.host];
    it->second.started = true;
    const std::uint64_t transportId =
        transport_->start(std::move(waiting.request), std::move(waiting.onDone));
    // The transport may answer at once; the request is still pending until poll() reads it.
    if (auto again = pending_.find(waiting.id); again != pending_.end())
        again->second.transportId = transportId;
}

void WebClient::ended(const std::string& host) {
    // Hosts with nothing under way are erased, so the map does not grow with each host ever
    // contacted.
    if (auto count = underWay_.find(host); count != underWay_.end() && --count->second == 0)
        underWay_.erase(count);
    auto line = queued_.find(host);
    if (line == queued_.end()) return;
    // A queue is erased as soon as it empties, so a line that exists has a front. One end starts
    // one successor: with 8 under way and 2 queued, the count drops to 7, returns to 8, and 1
    // stays queued.
    Waiting next = std::move(line->second.front());
    line->second.pop_front();
    if (line->second.empty()) queued_.erase(line);
    start(std::move(next));
}

WebRequestPtr WebClient::get(std::string url, std::size_t maxBytes) {
    notify("GET", url, false);
    return send(Transport::Request{"GET", std::move(url), {}, {}, maxBytes}, nullptr);
}

WebRequestPtr WebClient::postForm(std::string url, std::vector<FormField> fields) {
    notify("POST", url, false);
    return send(Transport::Request{"POST", std::move(url), encodeForm(fields),
                                   "application/x-www-form-urlencoded", 0},
                nullptr);
}

WebRequestPtr WebClient::getCached(std::string url, int version) {
    if (cacheUsable()) {
        if (auto hit = cache_->find(url, version)) {
            notify("GET", url, true);
            auto [request, id] = track(std::move(url), false);
            Transport::Result result;
            result.body = std::move(*hit);
            // A hit goes through the inbox like a download, so the caller gets a request that is
            // not yet done and is answered by a later poll.
            inbox_->push(Completion{id, std::move(result), true});
            return request;
        }
    }
    notify("GET", url, false);
    // Copies the address before the next line moves it into the request. The key may live on this
    // stack because send() copies it into its callback.
    const CacheKey key{url, version};
    return send(Transport::Request{"GET", std::move(url), {}, {}, 0}, &key);
}

WebRequestPtr WebClient::readFile(std::filesystem::path path) {
    auto [request, id] = track(path.string(), false);
    Transport::Result result;
    // The file is read here, on the calling thread; only the answer waits for the next poll.
    auto bytes = runtime::readFileBytes(path, maxBytes_);
    if (bytes) {
        result.body = std::move(*bytes);
    } else if (bytes.error().code == EFBIG) {
        result.error = fmt::format("Body exceeds size cap of {} bytes", maxBytes_);
    } else {
        result.error = bytes.error().message;
    }
    inbox_->push(Completion{id, std::move(result), false});
    return request;
}

void WebClient::poll() {
    settle();
    answerSettled();
}

void WebClient::settle() {
    auto arrived = inbox_->take();
    // Appends, so completions settled earlier but not yet answered are kept.
    settled_.insert(settled_.end(), std::make_move_iterator(arrived.begin()),
                    std::make_move_iterator(arrived.end()));
}

// The batch leaves settled_ before the loop, so an observer that calls settle() cannot change the
// list being walked.
void WebClient::answerSettled() {
    // In the order the requests were made, not the order the network answered them.
    auto settled = std::exchange(settled_, {});
    std::stable_sort(settled.begin(), settled.end(),
                     [](const Completion& a, const Completion& b) { return a.id < b.id; });
    for (Completion& c : settled) {
        // Comes before the pending lookup, so a cache failure is reported even when its request
        // was released.
        if (!c.cacheProblem.empty() && cacheProblemObserver_) cacheProblemObserver_(c.cacheProblem);
        auto it = pending_.find(c.id);
        if (it == pending_.end()) continue;  // released meanwhile: never reported
        WebRequestPtr request = it->second.request.lock();
        const bool network = it->second.network;
        const std::string method = std::move(it->second.method);
        // Copied out because the entry is erased before ended() needs the host.
        const std::string host = std::move(it->second.host);
        pending_.erase(it);
        // The turn is given back before the check for abandoned requests, otherwise the host's
        // queue would stall behind them.
        if (network) ended(host);
        if (!request || request->isAborted()) continue;
        Transport::Result& r = c.result;
        std::string error = r.error;
        // A transport error takes precedence over the status. An error status still delivers its
        // body with the error text.
        if (error.empty() && r.status >= 400) error = httpStatusError(r.status, r.reason);
        if (network && endObserver_) endObserver_(method, request->url(), r.status, error);
        request->finish(r.status, std::move(error), std::move(r.body), c.fromCache);
    }
}

// Counts requests queued for their host, and those whose result has arrived but is not yet
// answered.
bool WebClient::inFlight() const {
    for (const auto& [id, pending] : pending_) {
        if (pending.network) return true;
    }
    return false;
}

bool WebClient::awaitResults(std::chrono::steady_clock::time_point deadline) const {
    // Those still waiting for their host's turn cannot be answered before the frame starts them.
    std::vector<std::uint64_t> waiting;
    for (const auto& [id, pending] : pending_)
        if (pending.network && pending.started) waiting.push_back(id);
    if (waiting.empty()) return true;
    auto in = [](const std::vector<Completion>& items, std::uint64_t id) {
        return std::any_of(items.begin(), items.end(), [id](const Completion& c) { return c.id == id; });
    };
    std::unique_lock lock(inbox_->mutex);
    // Both lists are searched because settle() may already have moved a result out of the inbox.
    // At the deadline the predicate's last value is returned.
    return inbox_->arrived.wait_until(lock, deadline, [&] {
        return std::all_of(waiting.begin(), waiting.end(),
                           [&](std::uint64_t id) { return in(settled_, id) || in(inbox_->items, id); });
    });
}

void WebClient::release(std::uint64_t id, bool cancel) {
    auto it = pending_.find(id);
    // An answered or already released id has no entry, so its host's turn is not given back twice.
    if (it == pending_.end()) return;
    const std::uint64_t transportId = it->second.transportId;
    const bool started = it->second.started;
    const std::string host = std::move(it->second.host);
    pending_.erase(it);
    // Cache hits and local files also take this branch: they are never marked started, so no host
    // count changes.
    if (!started) {
        // Never handed over: it leaves its host's queue, and nothing was sent.
        if (auto line = queued_.find(host); line != queued_.end()) {
            std::erase_if(line->second, [id](const Waiting& w) { return w.id == id; });
            if (line->second.empty()) queued_.erase(line);
        }
        return;
    }
    // Unread, the result is dropped when it comes (poll() finds no one waiting for it). A
    // request let go without cancelling keeps its host's turn until its transfer ends, which
    // poll() no longer sees: its turn is given back now.
    if (cancel && transportId != 0) transport_->cancel(transportId);
    ended(host);
}

void WebClient::notify(std::string_view method, std::string_view url, bool fromCache) const {
    if (observer_) observer_(method, url, fromCache);
}

}  // namespace runtime
