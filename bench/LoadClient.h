#pragma once
// A small HTTP/1.1 load client for loopback benchmarks: each simulated client is a thread with one
// kept-alive connection (or a fresh one per request), sending a prepared request and reading the
// reply by its Content-Length. Every reply is checked (status 200 and an expected beginning of the
// body), so that a fast error never counts as a fast answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Sends `request` and reads one reply; false unless it is a 200 whose body starts with `expect`.
inline bool exchange(int socket, const std::string& request, const std::string& expect, std::string& buffer) {
    buffer.clear();
    if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return false;
    }
    std::size_t headEnd = std::string::npos, total = 0;
    char piece[65536];
    for (;;) {
        const ssize_t got = ::recv(socket, piece, sizeof piece, 0);
        if (got <= 0) return false;
        buffer.append(piece, static_cast<std::size_t>(got));
        if (headEnd == std::string::npos) {
            headEnd = buffer.find("\r\n\r\n");
            if (headEnd == std::string::npos) continue;
            const auto length = buffer.find("Content-Length: ");
            if (length == std::string::npos || length > headEnd) return false;
            total = headEnd + 4 + std::strtoull(buffer.c_str() + length + 16, nullptr, 10);
        }
        if (buffer.size() >= total) break;
    }
    return buffer.compare(0, 12, "HTTP/1.1 200") == 0 &&
           buffer.compare(headEnd + 4, expect.size(), expect) == 0;
}

// `clients` threads send `total` requests in all, request i being requests[i % size]; with
// `keepAlive` false each request has its own connection.
inline LoadResult runLoad(int port, const std::vector<std::string>& requests, const std::string& expect,
                          std::size_t clients, std::size_t total, bool keepAlive = true) {
    using Clock = std::chrono::steady_clock;
    std::atomic<std::size_t> next{0}, answered{0}, failed{0};
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    const auto begun = Clock::now();
    const double cpuBefore = processCpuSeconds();
    for (std::size_t c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::string buffer;
            int socket = -1;
            latencies[c].reserve(total / clients + 1);
            for (std::size_t i = next++; i < total; i = next++) {
                const auto sent = Clock::now();
                const bool reused = socket >= 0;
                if (socket < 0) socket = connectTo(port);
                bool ok = socket >= 0 && exchange(socket, requests[i % requests.size()], expect, buffer);
                if (!ok && reused && buffer.empty()) {
                    // The server closed the kept-alive connection between two requests, as it may:
                    // a client sends the request again on a new one.
                    ::close(socket);
                    socket = connectTo(port);
                    ok = socket >= 0 && exchange(socket, requests[i % requests.size()], expect, buffer);
                }
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                ++(ok ? answered : failed);
                if (!ok || !keepAlive) {
                    if (socket >= 0) ::close(socket);
                    socket = -1;
                }
            }
            if (socket >= 0) ::close(socket);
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
