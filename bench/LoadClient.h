#pragma once
// A small HTTP/1.1 load client for loopback benchmarks: each simulated client is one kept-alive
// connection (or a fresh one per request), sending a prepared request and reading the reply by its
// Content-Length. Every reply is checked (status 200 and an expected beginning of the
// body), so that a fast error never counts as a fast answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct LoadResult {
    std::size_t answered = 0;  // replies that passed the check
    std::size_t failed = 0;
    double seconds = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    // CPU time of this whole process (the clients, and the server when it runs in-process) per
    // second of the run: how many cores the machine gave us.
    double cores = 0;
    double perSecond() const { return seconds > 0 ? answered / seconds : 0; }
};

inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval limit{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return socket;
}

// Whether `buffer` holds a whole reply; false while more is to come. `total` is set once the head is in.
inline bool replyComplete(const std::string& buffer, std::size_t& headEnd, std::size_t& total) {
    if (headEnd == std::string::npos) {
        headEnd = buffer.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        const auto length = buffer.find("Content-Length: ");
        total = length == std::string::npos || length > headEnd
                    ? headEnd + 4
                    : headEnd + 4 + std::strtoull(buffer.c_str() + length + 16, nullptr, 10);
    }
    return buffer.size() >= total;
}

// A whole reply passes when it is a 200 with a length whose body starts with `expect`.
inline bool replyPasses(const std::string& buffer, std::size_t headEnd, const std::string& expect) {
    const auto length = buffer.find("Content-Length: ");
    return buffer.compare(0, 12, "HTTP/1.1 200") == 0 && length < headEnd &&
           buffer.compare(headEnd + 4, expect.size(), expect) == 0;
}

// Sends `request` and reads one reply; false unless it passes.
inline bool exchange(int socket, const std::string& request, const std::string& expect, std::string& buffer) {
    buffer.clear();
    if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return false;
    }
    std::size_t headEnd = std::string::npos, total = 0;
    char piece[65536];
    while (!replyComplete(buffer, headEnd, total)) {
        const ssize_t got = ::recv(socket, piece, sizeof piece, 0);
        if (got <= 0) return false;
        buffer.append(piece, static_cast<std::size_t>(got));
    }
    return replyPasses(buffer, headEnd, expect);
}

// A client of the load: one connection, the request it is waiting on, and what has come back.
struct LoadConnection {
    int socket = -1;
    std::size_t request = 0;
    bool reused = false;  // the connection carried an earlier request
    bool retried = false;
    std::chrono::steady_clock::time_point sent;
    std::string buffer;
    std::size_t headEnd = std::string::npos, total = 0;
};

// `clients` connections send `total` requests in all, request i being requests[i % size]; with
// `keepAlive` false each request has its own connection. Eight threads drive them all, each its share
// of the connections in an event loop, as the usual load tools do: the clients' threads never
// outnumber the cores, so that they do not crowd out the server's threads, and client_cores shows
// whether they had a core each to spare.
inline LoadResult runLoad(int port, const std::vector<std::string>& requests, const std::string& expect,
                          std::size_t clients, std::size_t total, bool keepAlive = true) {
    using Clock = std::chrono::steady_clock;
    constexpr std::size_t kThreads = 8;
    constexpr auto kReplyLimit = std::chrono::seconds(5);
    std::atomic<std::size_t> next{0}, answered{0}, failed{0};
    const std::size_t threadCount = std::min(kThreads, clients);
    std::vector<std::vector<double>> latencies(threadCount);
    std::vector<std::thread> threads;
    const auto begun = Clock::now();
    const double cpuBefore = processCpuSeconds();
    for (std::size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            const int poller = ::epoll_create1(EPOLL_CLOEXEC);
            std::vector<LoadConnection> mine(clients / threadCount + (t < clients % threadCount ? 1 : 0));
            latencies[t].reserve(total / threadCount + 1);
            std::size_t waiting = 0;
            auto drop = [&](LoadConnection& c) {
                if (c.socket < 0) return;
                ::epoll_ctl(poller, EPOLL_CTL_DEL, c.socket, nullptr);
                ::close(c.socket);
                c.socket = -1;
            };
            // Sends the connection's request, on a new socket unless it has one; false when it cannot.
            auto send = [&](LoadConnection& c) {
                c.reused = c.socket >= 0;
                if (c.socket < 0) {
                    c.socket = connectTo(port);
                    if (c.socket < 0) return false;
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.ptr = &c;
                    ::epoll_ctl(poller, EPOLL_CTL_ADD, c.socket, &event);
                }
                c.buffer.clear();
                c.headEnd = std::string::npos;
                const std::string& request = requests[c.request % requests.size()];
                return ::send(c.socket, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size());
            };
            auto finish = [&](LoadConnection& c, bool ok) {
                latencies[t].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - c.sent).count());
                ++(ok ? answered : failed);
                --waiting;
                if (!ok || !keepAlive) drop(c);
            };
            auto start = [&](LoadConnection& c) {
                c.request = next++;
                if (c.request >= total) return drop(c);
                c.sent = Clock::now();
                c.retried = false;
                ++waiting;
                if (!send(c)) finish(c, false);
            };
            for (auto& c : mine) start(c);
            epoll_event events[64];
            while (waiting > 0) {
                const int ready = ::epoll_wait(poller, events, 64, 100);
                for (int e = 0; e < ready; ++e) {
                    auto& c = *static_cast<LoadConnection*>(events[e].data.ptr);
                    char piece[65536];
                    const ssize_t got = ::recv(c.socket, piece, sizeof piece, MSG_DONTWAIT);
                    if (got < 0 && errno == EAGAIN) continue;
                    if (got <= 0) {
                        // The server closed the kept-alive connection between two requests, as it
                        // may: a client sends the request again on a new one.
                        const bool again = c.reused && c.buffer.empty() && !c.retried;
                        drop(c);
                        if (again) {
                            c.retried = true;
                            if (send(c)) continue;
                        }
                        finish(c, false);
                        start(c);
                        continue;
                    }
                    c.buffer.append(piece, static_cast<std::size_t>(got));
                    if (!replyComplete(c.buffer, c.headEnd, c.total)) continue;
                    finish(c, replyPasses(c.buffer, c.headEnd, expect));
                    start(c);
                }
                const auto now = Clock::now();
                for (auto& c : mine) {
                    if (c.socket >= 0 && c.request < total && now - c.sent > kReplyLimit) {
                        finish(c, false);
                        start(c);
                    }
                }
            }
            for (auto& c : mine) drop(c);
            ::close(poller);
        });
    }
    for (auto& thread : threads) thread.join();
    LoadResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    result.cores = (processCpuSeconds() - cpuBefore) / result.seconds;
    result.answered = answered;
    result.failed = failed;
    std::vector<double> all;
    for (const auto& some : latencies) all.insert(all.end(), some.begin(), some.end());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        result.p50Ms = all[all.size() / 2];
        result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        result.maxMs = all.back();
    }
    return result;
}

inline LoadResult runLoad(int port, const std::string& request, const std::string& expect,
                          std::size_t clients, std::size_t total, bool keepAlive = true) {
    return runLoad(port, std::vector<std::string>{request}, expect, clients, total, keepAlive);
}

inline std::string formPost(const std::string& path, const std::string& body) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string get(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

}  // namespace bench
