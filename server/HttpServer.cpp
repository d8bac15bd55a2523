#include "server/HttpServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tarvena {

namespace {

constexpr int kListenQueue = 1024;
constexpr auto kSweepInterval = std::chrono::milliseconds(100);
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

thread_local bool closeRequested = false;

// Replies whose request may have left bytes unread on the connection (a refused or unparsable head,
// a body too large to read): nothing after them on the connection can be trusted to be a request.
bool endsTheConnection(int status) {
    return status == 400 || status == 408 || status == 411 || status == 413 || status == 414 ||
           status == 431 || status == 501;
}

unsigned cores() {
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

HttpServer::HttpServer(HttpLimits limits) : limits_(limits) {
    if (limits_.workers == 0) limits_.workers = std::max<std::size_t>(8, 2 * cores());
    if (limits_.loops == 0) limits_.loops = std::max<std::size_t>(1, cores() / 4);
    // What the library announces in its Keep-Alive header.
    set_keep_alive_timeout(
        std::max<time_t>(1, std::chrono::duration_cast<std::chrono::seconds>(limits_.idleTimeout).count()));
    set_keep_alive_max_count(limits_.requestsPerConnection);
    set_logger([](const httplib::Request&, const httplib::Response& response) {
        if (endsTheConnection(response.status)) closeRequested = true;
    });
}

HttpServer::~HttpServer() {
    stop();
    if (listener_ >= 0) ::close(listener_);
    for (const auto& loop : loops_) {
        if (loop->epoll >= 0) ::close(loop->epoll);
        if (loop->wake >= 0) ::close(loop->wake);
    }
}

void HttpServer::closeAfterReply() {
    closeRequested = true;
}

int HttpServer::bindAndListen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        errno = EADDRNOTAVAIL;
        return 0;
    }
    int error = EADDRNOTAVAIL;
    for (addrinfo* entry = found; entry != nullptr && listener_ < 0; entry = entry->ai_next) {
        const int socket =
            ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
        if (socket < 0) {
            error = errno;
            continue;
        }
        // SO_REUSEADDR lets a stopped server's port be bound again at once; SO_REUSEPORT is left off,
        // since it would let a second server share a port that is already taken.
        int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(socket, entry->ai_addr, entry->ai_addrlen) == 0 && ::listen(socket, kListenQueue) == 0) {
            listener_ = socket;
        } else {
            error = errno;
            ::close(socket);
        }
    }
    ::freeaddrinfo(found);
    if (listener_ < 0) {
        errno = error;
        return 0;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
}

void HttpServer::start() {
    // The library's replies from content providers go on only while this holds a socket.
    svr_sock_ = listener_;
    for (std::size_t i = 0; i < limits_.loops; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        loop->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        loop->peek.resize(limits_.maxHeadBytes);
        epoll_event wake{EPOLLIN, {.fd = loop->wake}};
        ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->wake, &wake);
        loops_.push_back(std::move(loop));
    }
    epoll_event listening{EPOLLIN, {.fd = listener_}};
    ::epoll_ctl(loops_.front()->epoll, EPOLL_CTL_ADD, listener_, &listening);
    for (auto& loop : loops_) loop->thread = std::thread([this, &loop = *loop] { runLoop(loop); });
    for (std::size_t i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { runWorker(); });
}

void HttpServer::stop() {
    if (stopping_.exchange(true)) return;
    svr_sock_ = INVALID_SOCKET;
    for (auto& loop : loops_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto ignored = ::write(loop->wake, &one, sizeof one);
    }
    for (auto& loop : loops_) {
        if (loop->thread.joinable()) loop->thread.join();
    }
    {
        // A request in progress ends at its next read or write instead of at its deadline.
        std::lock_guard lock(mutex_);
        for (const int socket : active_) ::shutdown(socket, SHUT_RDWR);
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    std::lock_guard lock(mutex_);
    while (!queue_.empty()) {
        ::close(queue_.front()->socket);
        queue_.pop_front();
    }
    for (auto& loop : loops_) {
        std::lock_guard arrivals(loop->mutex);
        for (auto& connection : loop->arrived) ::close(connection->socket);
        open_ -= loop->arrived.size();
        loop->arrived.clear();
    }
}

// ---- The loop: accepting, waiting for heads, deadlines ----

void HttpServer::runLoop(Loop& loop) {
    epoll_event events[256];
    auto nextSweep = Clock::now() + kSweepInterval;
    while (!stopping_) {
        const int count = ::epoll_wait(loop.epoll, events, 256, static_cast<int>(kSweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            const int socket = events[i].data.fd;
            if (socket == listener_) {
                acceptAll(loop);
            } else if (socket == loop.wake) {
                std::uint64_t drained;
                [[maybe_unused]] const auto ignored = ::read(loop.wake, &drained, sizeof drained);
                takeArrived(loop);
            } else {
                examine(loop, socket, events[i].events);
            }
        }
        const auto now = Clock::now();
        if (now >= nextSweep) {
            sweep(loop, now);
            nextSweep = now + kSweepInterval;
        }
    }
    for (auto& [socket, connection] : loop.waiting) ::close(socket);
    open_ -= loop.waiting.size();
    loop.waiting.clear();
}

void HttpServer::acceptAll(Loop& loop) {
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket >= 0) {
            admit(loop, socket);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if ((errno == EMFILE || errno == ENFILE) && closeLongestWaiting(loop)) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors with none to free: listen again at the next sweep, not in a busy loop.
            epoll_event paused{0, {.fd = listener_}};
            ::epoll_ctl(loop.epoll, EPOLL_CTL_MOD, listener_, &paused);
            acceptPaused_ = true;
        }
        return;
    }
}

// Past the limit, the connection that has waited longest among this loop's makes room: connections
// are dealt to the loops in turn, so this loop's oldest is among the oldest of all.
void HttpServer::admit(Loop& loop, int socket) {
    if (open_ >= limits_.maxConnections && !closeLongestWaiting(loop)) {
        ::close(socket);
        return;
    }
    int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->deadline = Clock::now() + limits_.headDeadline;
    ++open_;
    Loop& chosen = *loops_[nextLoop_++ % loops_.size()];
    connection->loop = &chosen;
    if (&chosen == &loop) return wait(loop, std::move(connection));
    handTo(chosen, std::move(connection));
}

void HttpServer::wait(Loop& loop, ConnectionPtr connection) {
    const int socket = connection->socket;
    // Edge-triggered: the head is only peeked at, so its bytes stay readable until a worker takes them.
    epoll_event event{EPOLLIN | EPOLLRDHUP | EPOLLET, {.fd = socket}};
    ::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, socket, &event);
    loop.waiting.emplace(socket, std::move(connection));
    examine(loop, socket);
}

void HttpServer::examine(Loop& loop, int socket, std::uint32_t events) {
    const auto found = loop.waiting.find(socket);
    if (found == loop.waiting.end()) return;  // an event from before the connection went to a worker
    Connection& connection = *found->second;
    if (connection.lingering) return drop(loop, connection);
    if ((events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) connection.hungUp = true;

    const std::string_view readAhead = connection.readAhead.pending();
    const std::size_t room = limits_.maxHeadBytes - std::min(limits_.maxHeadBytes, readAhead.size());
    ssize_t peeked = 0;
    if (room > 0) {
        peeked = ::recv(socket, loop.peek.data(), room, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return closeWaiting(loop, socket);
        if (peeked == 0 && readAhead.empty()) return closeWaiting(loop, socket);  // the client has gone
        peeked = std::max<ssize_t>(0, peeked);
    }
    const std::size_t arrived = readAhead.size() + static_cast<std::size_t>(peeked);
    if (arrived == 0) return;
    if (connection.idle) {
        connection.idle = false;
        connection.deadline = Clock::now() + limits_.headDeadline;
    }

    std::string joined;
    std::string_view head(loop.peek.data(), static_cast<std::size_t>(peeked));
    if (!readAhead.empty()) {
        joined.reserve(arrived);
        joined.append(readAhead).append(head);
        head = joined;
    }
    if (head.find(kHeadEnd) == std::string_view::npos) {
        if (arrived < limits_.maxHeadBytes && !connection.hungUp) return;       // more to come
        if (arrived < limits_.maxHeadBytes) return closeWaiting(loop, socket);  // and never will
        [[maybe_unused]] const auto ignored =
            ::send(socket, kHeadTooLarge.data(), kHeadTooLarge.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(socket, SHUT_WR);
        connection.lingering = true;
        connection.deadline = Clock::now() + limits_.lingerTime;
        return drop(loop, connection);
    }

    ::epoll_ctl(loop.epoll, EPOLL_CTL_DEL, socket, nullptr);
    ConnectionPtr ready = std::move(found->second);
    loop.waiting.erase(found);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(ready));
    }
    ready_.notify_one();
}

void HttpServer::drop(Loop& loop, Connection& connection) {
    char discarded[16384];
    for (;;) {
        const ssize_t got = ::recv(connection.socket, discarded, sizeof discarded, MSG_DONTWAIT);
        if (got > 0) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        return closeWaiting(loop, connection.socket);  // the client has closed its side too
    }
}

void HttpServer::closeWaiting(Loop& loop, int socket) {
    const auto found = loop.waiting.find(socket);
    if (found == loop.waiting.end()) return;
    ::close(socket);  // also takes it out of the epoll set
    loop.waiting.erase(found);
    --open_;
}

bool HttpServer::closeLongestWaiting(Loop& loop) {
    if (loop.waiting.empty()) return false;
    const auto oldest = std::min_element(
        loop.waiting.begin(), loop.waiting.end(),
        [](const auto& a, const auto& b) { return a.second->deadline < b.second->deadline; });
    closeWaiting(loop, oldest->first);
    return true;
}

void HttpServer::sweep(Loop& loop, Clock::time_point now) {
    std::vector<int> expired;
    for (const auto& [socket, connection] : loop.waiting) {
        if (connection->deadline <= now) expired.push_back(socket);
    }
    for (const int socket : expired) closeWaiting(loop, socket);
    if (acceptPaused_ && &loop == loops_.front().get()) {
        acceptPaused_ = false;
        epoll_event listening{EPOLLIN, {.fd = listener_}};
        ::epoll_ctl(loop.epoll, EPOLL_CTL_MOD, listener_, &listening);
    }
}

void HttpServer::handTo(Loop& loop, ConnectionPtr connection) {
    {
        std::lock_guard lock(loop.mutex);
        loop.arrived.push_back(std::move(connection));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(loop.wake, &one, sizeof one);
}

void HttpServer::takeArrived(Loop& loop) {
    std::vector<ConnectionPtr> arrived;
    {
        std::lock_guard lock(loop.mutex);
        arrived.swap(loop.arrived);
    }
    const auto now = Clock::now();
    for (auto& connection : arrived) {
        // A new connection keeps the deadline it was accepted with; a served one waits for its next request.
        if (connection->served > 0) {
            connection->deadline = now + (connection->lingering ? limits_.lingerTime : limits_.idleTimeout);
            connection->idle = true;
        }
        wait(loop, std::move(connection));
    }
}

// ---- The workers: one request each time a connection is handed over ----

void HttpServer::runWorker() {
    for (;;) {
        ConnectionPtr connection;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            connection = std::move(queue_.front());
            queue_.pop_front();
            active_.insert(connection->socket);
        }
        serve(std::move(connection));
    }
}

void HttpServer::serve(ConnectionPtr connection) {
    ConnectionStream stream(connection->socket, connection->readAhead,
                            Clock::now() + limits_.requestDeadline);
    const bool lastRequest = stopping_ || ++connection->served >= limits_.requestsPerConnection;
    const bool keepOpen = answerOne(stream, lastRequest);
    {
        std::lock_guard lock(mutex_);
        active_.erase(connection->socket);
    }
    if (stream.broken() || stopping_ || (!keepOpen && !closeRequested)) return close(std::move(connection));
    if (!keepOpen) {
        // Our side is done; the loop drops what the client still sends, then closes.
        ::shutdown(connection->socket, SHUT_WR);
        connection->lingering = true;
    }
    giveBack(std::move(connection));
}

std::size_t HttpServer::serveStream(httplib::Stream& stream) {
    std::size_t answered = 0;
    for (bool keepOpen = true; keepOpen && stream.is_readable();) {
        keepOpen = answerOne(stream, ++answered >= limits_.requestsPerConnection);
    }
    return answered;
}

bool HttpServer::answerOne(httplib::Stream& stream, bool lastRequest) {
    closeRequested = false;
    bool closedByClient = false;
    const bool answered =
        process_request(stream, lastRequest, closedByClient, [this](httplib::Request& request) {
            // One range of a file at most, and only of a file: several ranges would be assembled in
            // memory, each as large as the file, so they are ignored and the whole file is sent.
            if (request.ranges.size() > 1 || (request.method != "GET" && request.method != "HEAD")) {
                request.ranges.clear();
            }
            if (setup_) setup_(request);
        });
    return answered && !closedByClient && !lastRequest && !closeRequested;
}

void HttpServer::giveBack(ConnectionPtr connection) {
    Loop& loop = *connection->loop;
    handTo(loop, std::move(connection));
}

void HttpServer::close(ConnectionPtr connection) {
    ::close(connection->socket);
    --open_;
}

}  // namespace tarvena
