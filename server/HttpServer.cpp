/*
 * Accepts connections, deals them in turn to event loops of one thread each, and keeps the list
 * from which one is closed when room is needed. Routes and port are set first; start() then arms
 * the first accept and launches the threads. The acceptor and its retry timer live on the first
 * loop, while each accepted socket belongs to the loop picked for it, where its session runs.
 * Sessions report back through opened and closed, and share the counters and the stopping flag.
 * serveBytes runs the same router and reply preparation over plain strings.
 */
#include "server/HttpServer.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/write.hpp>
#include <cerrno>

#include "server/HttpSession.h"

namespace tarvena {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr int kListenQueue = 1024;
// How soon accepting is tried again when the process is out of descriptors.
constexpr auto kAcceptRetry = std::chrono::milliseconds(20);

// hardware_concurrency may return 0 when the count is unknown, so at least one core is assumed.
unsigned cores() {
    return std::max(1u, std::thread::hardware_concurrency());
}

HttpLimits withDefaults(HttpLimits limits) {
    // Zero asks for a count chosen here: 2 cores give max(8, 4) = 8 workers, 16 cores give 32.
    if (limits.workers == 0) limits.workers = std::max<std::size_t>(8, 2 * cores());
    return limits;
}

std::vector<std::unique_ptr<asio::io_context>> loopsFor(std::size_t threads) {
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // The 1 is a hint that a single thread runs the loop, which start() keeps to. An io_context
    // cannot be moved, hence the pointers.
    for (std::size_t i = 0; i < threads; ++i) loops.push_back(std::make_unique<asio::io_context>(1));
    return loops;
}

// Replies written into a string, as the library writes them to a connection.
class StringSink {
public:
    explicit StringSink(std::string& output) : output_(output) {}

    // Takes everything it is offered, so a write is never short and the error is always cleared.
    template <class Buffers>
    std::size_t write_some(const Buffers& buffers, error_code& error) {
        error = {};
        std::size_t written = 0;
        for (const auto piece : beast::buffers_range_ref(buffers)) {
            output_.append(static_cast<const char*>(piece.data()), piece.size());
            written += piece.size();
        }
        return written;
    }
    template <class Buffers>
    std::size_t write_some(const Buffers& buffers) {
        error_code error;
        return write_some(buffers, error);
    }

private:
    std::string& output_;
};

}  // namespace

// Members are initialised in the order the header declares them: limits_ has its defaults filled
// in before loops_ reads the worker count, and loops_ exists before the acceptor and timer take
// its first loop.
HttpServer::HttpServer(HttpLimits limits)
    : limits_(withDefaults(limits)),
      router_(limits_),
      loops_(loopsFor(limits_.workers)),
      acceptor_(*loops_.front()),
      acceptRetry_(*loops_.front()) {}

// The threads must have ended before the members they use are destroyed.
HttpServer::~HttpServer() {
    stop();
}

void HttpServer::get(std::string path, Handler handler) {
    router_.add(http::verb::get, std::move(path), false, std::move(handler));
}

void HttpServer::getUnder(std::string prefix, Handler handler) {
    router_.add(http::verb::get, std::move(prefix), true, std::move(handler));
}

void HttpServer::post(std::string path, Handler handler) {
    router_.add(http::verb::post, std::move(path), false, std::move(handler));
}

// Tries the resolved addresses in order and keeps the first that can be opened, bound and listened
// on; once a step fails, the rest are skipped for that address. When none works, errno holds the
// last address's failure.
int HttpServer::bindAndListen(const std::string& host, int port) {
    error_code error;
    tcp::resolver resolver(*loops_.front());
    const auto found = resolver.resolve(host, std::to_string(port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error) {
        // Resolver errors are not errno values, so one fixed code stands for them.
        errno = EADDRNOTAVAIL;
        return 0;
    }
    int failure = EADDRNOTAVAIL;
    for (const auto& entry : found) {
        error_code step;
        acceptor_.open(entry.endpoint().protocol(), step);
        // SO_REUSEADDR lets a stopped server's port be bound again at once; SO_REUSEPORT is left off,
        // since it would let a second server share a port that is already taken.
        if (!step) acceptor_.set_option(tcp::acceptor::reuse_address(true), step);
        if (!step) acceptor_.bind(entry.endpoint(), step);
        if (!step) acceptor_.listen(kListenQueue, step);
        if (!step) return acceptor_.local_endpoint().port();
        failure = step.value();
        error_code ignored;
        // An acceptor that is still open could not be opened for the next address.
        acceptor_.close(ignored);
    }
    errno = failure;
    return 0;
}

void HttpServer::start() {
    // Armed before the threads exist, so nextLoop_ is used here by the caller and afterwards by
    // the first loop's thread alone.
    accept();
    for (auto& loop : loops_) {
        threads_.emplace_back([&loop = *loop] {
            ::pthread_setname_np(::pthread_self(), kThreadName);
            // Runs until stop(), even while no connection is dealt to it.
            const auto busy = asio::make_work_guard(loop);
            loop.run();
        });
    }
}

// Must not be called from a request handler: those run on the threads joined here, and a thread
// cannot join itself.
void HttpServer::stop() {
    // The exchange lets one caller do the work; later calls, the destructor's included, return at
    // once.
    if (stopping_.exchange(true)) return;
    for (auto& loop : loops_) loop->stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    error_code ignored;
    // Closed after the joins, when no thread can be using the acceptor any more.
    acceptor_.close(ignored);
}

void HttpServer::accept() {
    // With 8 loops, the ninth accept goes to the first loop again; a failed accept uses up a turn
    // too.
    asio::io_context& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](const error_code& error, tcp::socket socket) {
        if (stopping_ || error == asio::error::operation_aborted) return;
        if (!error) {
            admit(std::move(socket));
        } else if (error == asio::error::no_descriptors || error.value() == ENFILE ||
                   error == asio::error::no_buffer_space || error == asio::error::no_memory) {
            // Out of descriptors: make room if a connection can give it, and try again shortly.
            closeLongestWaiting();
            return acceptLater();
        }
        // Reached after a success and after other errors alike, so one failed accept does not end
        // accepting.
        accept();
    });
}

void HttpServer::acceptLater() {
    acceptRetry_.expires_after(kAcceptRetry);
    acceptRetry_.async_wait([this](const error_code& error) {
        if (!error && !stopping_) accept();
    });
}

// Past the limit, the connection that has waited longest for a request makes room.
void HttpServer::admit(tcp::socket socket) {
    // The close is only queued, so open_ can stand above the limit until the chosen session is
    // destroyed.
    if (open_ >= limits_.maxConnections && !closeLongestWaiting()) return;  // `socket` closes
    error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // From here the handlers of its pending steps keep the session alive; the server holds just a
    // weak pointer.
    std::make_shared<HttpSession>(*this, std::move(socket))->start();
}

void HttpServer::opened(HttpSession& session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.emplace(&session, session.weak_from_this());
}

void HttpServer::closed(HttpSession* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

bool HttpServer::closeLongestWaiting() {
    // Declared outside the locked block: should this become the last reference, the session's
    // destructor calls closed(), which takes the same mutex.
    std::shared_ptr<HttpSession> oldest;
    {
        // A connection leaves the list only under this lock, so each one listed is whole.
        std::lock_guard lock(sessionsMutex_);
        // The earliest deadline wins, and kNotWaiting, the largest value, puts busy connections
        // last: of 500, 300 and kNotWaiting, 300 is picked.
        const auto found = std::min_element(
            sessions_.begin(), sessions_.end(),
            [](const auto& a, const auto& b) { return a.first->waitingUntil() < b.first->waitingUntil(); });
        if (found == sessions_.end() || found->first->waitingUntil() == HttpSession::kNotWaiting)
            return false;
        found->first->stopWaiting();  // so that the next call picks another
        oldest = found->second.lock();
    }
    // The pointer is empty when the session is already being destroyed; that makes room too, so
    // the answer is true either way.
    if (oldest) oldest->closeSoon();
    return true;
}

std::size_t HttpServer::serveBytes(std::string_view input, std::string& output) {
    StringSink sink(output);
    auto writeReply = [&](HttpReply& reply, bool headRequest, bool keepAlive) {
        HttpSession::prepare(reply, headRequest, keepAlive);
        http::response_serializer<http::string_body> serializer(reply.message);
        error_code ignored;
        // A body kept apart is not in the message, so just the head is serialized here and the
        // body bytes are appended below.
        if (headRequest || reply.bodyApart()) {
            http::write_header(sink, serializer, ignored);
        } else {
            http::write(sink, serializer, ignored);
        }
        if (headRequest || !reply.bodyApart()) return;
        if (reply.shared) {
            output.append(*reply.shared, reply.offset, reply.length);
            return;
        }
        // Large bodies are not kept whole; their beginnings are enough for the checks.
        std::string piece(std::min<std::uint64_t>(reply.length, 1 << 20), '\0');
        const ssize_t got =
            ::pread(reply.file->fd(), piece.data(), piece.size(), static_cast<off_t>(reply.offset));
        if (got > 0) output.append(piece, 0, static_cast<std::size_t>(got));
    };
    std::size_t answered = 0;
    for (bool keepAlive = true; keepAlive && !input.empty();) {
        auto parser = router_.newParser();
        error_code error;
        // The parser takes a head only when it is whole; all there is has arrived.
        input.remove_prefix(parser->put(asio::buffer(input.data(), input.size()), error));
        // A head cut short is neither counted nor answered.
        if (error == http::error::need_more) break;
        std::optional<int> refusal =
            error ? HttpRouter::statusForParseError(error) : router_.refusalOf(*parser);
        if (error && !refusal) break;
        ++requests_;
        while (!refusal && !parser->is_done()) {
            const std::size_t used = parser->put(asio::buffer(input.data(), input.size()), error);
            input.remove_prefix(used);
            // Stopping when nothing was consumed keeps this loop from spinning on input that
            // cannot finish the body.
            if (error == http::error::need_more || (!error && used == 0)) return answered;  // cut short
            if (error) refusal = HttpRouter::statusForParseError(error);
            if (error && !refusal) return answered;
        }
        ++answered;
        if (refusal) {
            HttpReply reply = HttpReply::withStatus(*refusal);
            writeReply(reply, false, false);
            break;
        }
        // `answered` already includes this request: with a limit of 2, the first gives 1 < 2 and
        // stays open, the second gives 2 < 2 and closes.
        keepAlive = parser->keep_alive() && answered < limits_.requestsPerConnection;
        HttpReply reply = router_.answer(parser->get());
        keepAlive = keepAlive && !HttpRouter::endsTheConnection(reply.status());
        writeReply(reply, parser->get().method() == http::verb::head, keepAlive);
    }
    return answered;
}

}  // namespace tarvena
