/*
 * Runs HTTP transfers on one background thread that alone drives the libcurl multi handle.
 * Callers' start() and cancel() queue work under the mutex and wake that thread; each turn of
 * run() takes the queues, sets up new handles, lets curl move bytes, then hands ended transfers to
 * finish() and late ones to enforceLimits(). Curl's callbacks fill a Transfer on the same thread,
 * so the transfer table and the shared byte count need no lock. A followed redirect puts the same
 * Transfer back to work; otherwise complete() frees it and reports the result.
 */
#include "platform/web/CurlTransport.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/web/RedirectPolicy.h"

namespace runtime {
namespace {

void initCurlOnce() {
    // The static is set once even if several threads arrive together, and a failure is remembered:
    // later calls throw too.
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!initialised) throw std::runtime_error("libcurl could not be initialised");
}

CURLM* asMulti(void* handle) {
    return static_cast<CURLM*>(handle);
}

std::string sizeCapMessage(std::size_t cap) {
    return fmt::format("Body exceeds size cap of {} bytes", cap);
}

std::string budgetMessage(std::size_t budget) {
    return fmt::format("Downloads under way exceed their budget of {} bytes together", budget);
}

}  // namespace

using SteadyClock = std::chrono::steady_clock;

// One request from begin() to its result, across all its redirects. It stays at one heap address
// because curl keeps raw pointers to it, to errorBuffer and to the request body.
struct CurlTransport::Transfer {
    std::uint64_t id = 0;
    Request request;
    std::function<void(Result)> onDone;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::uint8_t> body;
    std::string reason;
    std::size_t* bytesInFlight = nullptr;  // the transport's count, which this body's bytes are part of
    std::size_t maxBytesInFlight = 0;
    // These two flags tell finish() why onBody stopped the transfer; curl itself reports the same
    // write error for both.
    bool overCap = false;
    bool overBudget = false;
    long redirects = 0;
    SteadyClock::time_point started;
    SteadyClock::time_point lastActivity;  // a byte moved, either way
    curl_off_t moved = 0;                  // bytes sent and received, as the progress callback saw them

    // Curl also calls this when nothing moves, so only a changed total counts as activity. Sent
    // bytes count too, which keeps a long upload from looking stalled.
    static int onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
        auto* t = static_cast<Transfer*>(self);
        if (received + sent != t->moved) {
            t->moved = received + sent;
            t->lastActivity = SteadyClock::now();
        }
        return 0;
    }

    // The body goes first so the shared count gets its bytes back however the transfer ends; the
    // header list is freed after the handle that points to it.
    ~Transfer() {
        dropBody();
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    // The body leaves the transfer (handed over or dropped): its bytes no longer count.
    std::vector<std::uint8_t> takeBody() {
        if (bytesInFlight) *bytesInFlight -= body.size();
        std::vector<std::uint8_t> taken = std::move(body);
        // A moved-from vector has no promised content; emptying it makes a second call, such as
        // the destructor's, subtract 0.
        body.clear();
        return taken;
    }
    void dropBody() { takeBody(); }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        t->lastActivity = SteadyClock::now();
        // The body never grows past maxBytes, so the subtraction cannot wrap. With a cap of 1000
        // and 900 bytes held, 100 more fit and 101 do not.
        if (n > t->request.maxBytes - t->body.size()) {
            t->overCap = true;
            return 0;  // a short count makes curl abort the transfer
        }
        if (t->bytesInFlight && n > t->maxBytesInFlight - *t->bytesInFlight) {
            t->overBudget = true;
            return 0;
        }
        t->body.insert(t->body.end(), data, data + n);
        if (t->bytesInFlight) *t->bytesInFlight += n;
        return n;
    }

    // Every response's header lines pass here, those of redirects and of "100 Continue" too; each
    // status line starts a new response, so the last one seen belongs to the final response.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        t->lastActivity = SteadyClock::now();
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            t->reason.clear();
            t->dropBody();
            // "HTTP/1.1 404 Not Found\r\n": the phrase is what follows the code and one space.
            const std::size_t codeStart = line.find(' ');
            // In that example codeStart is 8 and rest begins at "404"; phraseStart is then 3, and
            // trimming leaves "Not Found". A status line with nothing after the code leaves reason
            // empty.
            if (codeStart != std::string_view::npos) {
                std::string_view rest = line.substr(codeStart + 1);
                const std::size_t phraseStart = rest.find(' ');
                if (phraseStart != std::string_view::npos) {
                    std::string_view phrase = rest.substr(phraseStart + 1);
                    while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n' ||
                                               phrase.back() == ' ' || phrase.back() == '\t')) {
                        phrase.remove_suffix(1);
                    }
                    t->reason.assign(phrase);
                }
            }
        }
        return n;
    }
};

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) : options_(options) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("libcurl multi handle could not be created");
    curl_slist* connectTo = nullptr;
    for (const auto& entry : options_.connectTo) connectTo = curl_slist_append(connectTo, entry.c_str());
    connectTo_ = connectTo;
    thread_ = std::thread([this] { run(); });
}

// The thread is joined before the multi handle it drives is freed. The connect-to list goes last,
// because the transfers' handles pointed to it.
CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(asMulti(multi_));
    thread_.join();
    curl_multi_cleanup(asMulti(multi_));
    curl_slist_free_all(static_cast<curl_slist*>(connectTo_));
}

// Once the lock is released the background thread may run onDone, even before the caller has
// received the id.
std::uint64_t CurlTransport::start(Request request, std::function<void(Result)> onDone) {
    const std::uint64_t id = nextId_.fetch_add(1);
    {
        std::lock_guard lock(mutex_);
        starts_.push_back(Start{id, std::move(request), std::move(onDone)});
    }
    // A wake-up sent while the thread is not polling makes its next poll return at once, so the
    // request is not left waiting.
    curl_multi_wakeup(asMulti(multi_));
    return id;
}

void CurlTransport::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    curl_multi_wakeup(asMulti(multi_));
}

void CurlTransport::run() {
    std::optional<SteadyClock::time_point> graceEnds;
    for (;;) {
        // The queues are emptied under one short lock. Callbacks run later without it, so they may
        // call start() and cancel() themselves.
        std::vector<Start> starts;
        std::vector<std::uint64_t> cancels;
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            starts.swap(starts_);
            cancels.swap(cancels_);
            stopping = stopping_;
        }
        if (stopping) {
            // Transfers asked for before the stop, started or still queued, get the grace to finish.
            if (!graceEnds) graceEnds = SteadyClock::now() + options_.exitGrace;
            // With a grace of 0 the loop ends on the first turn that sees the stop, and requests
            // just taken from the queue are dropped without a call to onDone.
            if ((transfers_.empty() && starts.empty()) || SteadyClock::now() >= *graceEnds) break;
        }
        // Starts first: a cancel may name a transfer queued in the same batch.
        for (Start& s : starts) begin(std::move(s));
        for (std::uint64_t id : cancels) drop(id);

        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
            // Both values are read out of msg before the call, because finish() removes the handle
            // and msg is not valid after that.
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
        }
        std::chrono::milliseconds wait = enforceLimits();
        // Without this second check the thread could sleep once more after the last transfer ended
        // during the grace.
        if (graceEnds && transfers_.empty()) break;
        if (graceEnds) {
            wait = std::min(
                wait, std::chrono::duration_cast<std::chrono::milliseconds>(*graceEnds - SteadyClock::now()));
            wait = std::max(wait, std::chrono::milliseconds(0));
        }
        // Network activity or a wake-up ends the sleep early; the timeout is there so that limits
        // and the grace are noticed without traffic.
        curl_multi_poll(asMulti(multi_), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    // Shutting down: whatever still runs is cancelled and never reported.
    for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(asMulti(multi_), transfer->easy);
    transfers_.clear();
}

std::chrono::milliseconds CurlTransport::enforceLimits() {
    using std::chrono::milliseconds;
    const auto now = SteadyClock::now();
    milliseconds wait(1000);
    std::vector<Transfer*> over;
    for (auto& [id, t] : transfers_) {
        const auto stallAt = t->lastActivity + options_.stallLimit;
        const auto endAt = t->started + options_.totalLimit;
        if (now >= stallAt || now >= endAt) {
            // Collected first, since complete() erases from the map this loop walks.
            over.push_back(t.get());
            continue;
        }
        // Rounded up, as a remainder of 0.4 ms cut to 0 would make the loop spin. With a stall
        // limit of 15000 ms and the last byte 14200 ms ago, the wait is at most 800 ms.
        wait = std::min(wait, std::chrono::ceil<milliseconds>(std::min(stallAt, endAt) - now));
    }
    for (Transfer* t : over) {
        Result failed;
        failed.error =
            now >= t->started + options_.totalLimit
                ? fmt::format("Transfer took longer than {} ms", options_.totalLimit.count())
                : fmt::format("No data for {} ms: the transfer stalled", options_.stallLimit.count());
        curl_multi_remove_handle(asMulti(multi_), t->easy);
        complete(*t, std::move(failed));
    }
    // Time has passed while callbacks ran, so the computed wait may be stale; the loop goes round
    // at once.
    return over.empty() ? wait : milliseconds(0);
}

// Failures here call onDone directly, before the transfer enters transfers_, and the Transfer is
// freed on return.
void CurlTransport::begin(Start start) {
    auto t = std::make_unique<Transfer>();
    t->id = start.id;
    t->bytesInFlight = &bytesInFlight_;
    t->maxBytesInFlight = options_.maxBytesInFlight;
    t->request = std::move(start.request);
    t->onDone = std::move(start.onDone);
    t->easy = curl_easy_init();
    if (!t->easy) {
        Result failed;
        failed.error = "libcurl easy handle could not be created";
        t->onDone(std::move(failed));
        return;
    }
    CURL* e = t->easy;
    const Request& r = t->request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // No signals from a background thread; name lookups go through the threaded resolver that
    // Debian's libcurl is built with, so a slow DNS server stalls only its own transfer.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Only the web: no file://, no other scheme, not even through a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed in finish(), where each hop passes RedirectPolicy.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
    if (connectTo_) curl_easy_setopt(e, CURLOPT_CONNECT_TO, static_cast<curl_slist*>(connectTo_));
    // Refuses up front a reply whose Content-Length is past the cap; the write callback
    // catches the ones that don't announce their size.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        // Curl does not copy the body but reads it from request.body while sending, so that string
        // must stay unchanged until the hop ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
    } else if (r.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    if (!r.contentType.empty()) {
        t->headers = curl_slist_append(nullptr, ("Content-Type: " + r.contentType).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    // Both clocks start here, so time spent in the queue does not count. Redirects leave started
    // alone: all hops share one totalLimit.
    t->started = t->lastActivity = SteadyClock::now();
    if (curl_multi_add_handle(asMulti(multi_), e) != CURLM_OK) {
        Result failed;
        failed.error = "libcurl refused the transfer";
        t->onDone(std::move(failed));
        return;
    }
    transfers_.emplace(t->id, std::move(t));
}

void CurlTransport::finish(void* easy, int code) {
    char* priv = nullptr;  // CURLINFO_PRIVATE hands back the pointer given to CURLOPT_PRIVATE as char*
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_PRIVATE, &priv);
    auto* t = reinterpret_cast<Transfer*>(priv);
    if (!t) return;
    curl_multi_remove_handle(asMulti(multi_), t->easy);
    Result result;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    result.reason = std::move(t->reason);
    const auto curlCode = static_cast<CURLcode>(code);
    if (curlCode == CURLE_OK) {
        if (status >= 300 && status < 400) {
            auto followed = followRedirect(*t);
            // The transfer goes on under the same id, so onDone stays uncalled and a cancel can
            // still find it.
            if (followed && *followed) return;
            if (!followed) {
                result.error = followed.error().message;
                return complete(*t, std::move(result));
            }
        }
        result.body = t->takeBody();
    } else if (t->overCap || curlCode == CURLE_FILESIZE_EXCEEDED) {
        result.error = sizeCapMessage(t->request.maxBytes);
    } else if (t->overBudget) {
        result.error = budgetMessage(options_.maxBytesInFlight);
    } else {
        // Whatever arrived is dropped: a cut-off body must never pass for a whole one.
        result.error = t->errorBuffer[0] != '\0' ? std::string(t->errorBuffer) : curl_easy_strerror(curlCode);
    }
    complete(*t, std::move(result));
}

runtime::Result<bool> CurlTransport::followRedirect(Transfer& t) {
    char* location = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return false;  // a 3xx without a place to go is the answer itself
    char* current = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // With a maximum of 8, redirects runs from 0 to 7 for the hops allowed, and the ninth is
    // refused here.
    if (t.redirects >= options_.maxRedirects)
        return Error{fmt::format("Maximum ({}) redirects followed", options_.maxRedirects)};
    const auto redirect =
        RedirectPolicy::decide(t.request.method, current ? current : t.request.url, location, status);
    if (!redirect) return redirect.error();
    ++t.redirects;
    const std::string next(location);  // the handle owns `location` until its next transfer
    curl_easy_setopt(t.easy, CURLOPT_URL, next.c_str());
    // The form goes together with its Content-Type header. When asGet is false the handle keeps
    // its method, body and headers and sends them again.
    if (redirect->asGet && t.request.method != "GET") {
        t.request.method = "GET";
        t.request.body.clear();
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, nullptr);
    }
    t.request.url = next;
    t.dropBody();
    t.reason.clear();
    // Curl's byte counts start again at 0 for the next hop, so the old total must not be compared
    // with them.
    t.moved = 0;
    t.lastActivity = SteadyClock::now();
    if (curl_multi_add_handle(asMulti(multi_), t.easy) != CURLM_OK)
        return Error{"libcurl refused the redirected transfer"};
    return true;
}

// The transfer is freed first, so its handle and its share of the budget are given back before
// onDone runs; t must not be used after this call. onDone runs on the background thread, where a
// slow one holds up the other transfers.
void CurlTransport::complete(Transfer& t, Result result) {
    auto onDone = std::move(t.onDone);
    transfers_.erase(t.id);  // frees t
    onDone(std::move(result));
}

// An unknown id is normal: the transfer may have ended before the cancel was taken up. Erasing
// without complete() is what keeps onDone from being called.
void CurlTransport::drop(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(asMulti(multi_), it->second->easy);
    transfers_.erase(it);
}

}  // namespace runtime
