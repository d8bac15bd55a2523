#pragma once
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/HttpLimits.h"
#include "server/HttpRouter.h"

namespace tarvena {

class HttpSession;

// HTTP/1.1 on a few threads that serve every connection: each connection's reads, writes and
// deadlines are asynchronous, so a head or body that trickles in, or a kept-alive connection
// that idles, costs no thread; a thread is taken only to answer a request that has arrived whole.
// Each thread runs an event loop of its own, and each connection stays in the loop it was dealt
// to: its steps need no lock, and answering it wakes no other thread. Every phase of a
// connection has a deadline (HttpLimits).
class HttpServer {
public:
    using Handler = HttpRouter::Handler;
    using Clock = std::chrono::steady_clock;
    // The name its threads go by in the system's lists (top -H, /proc/PID/task).
    static constexpr const char* kThreadName = "http-worker";

    explicit HttpServer(HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes, set before start(). `getUnder` takes every path below `prefix`; a GET route answers HEAD.
    void get(std::string path, Handler handler);
    void getUnder(std::string prefix, Handler handler);
    void post(std::string path, Handler handler);

    // Binds and listens; returns the port (a free one when `port` is 0), or 0 with errno set.
    int bindAndListen(const std::string& host, int port);
    // Starts the threads; requests are served from then on.
    void start();
    // Stops serving at once: requests waiting for bytes end, the threads finish what they are
    // answering. Cannot be started again.
    void stop();

    std::size_t openConnections() const { return open_.load(); }
    std::size_t requestCount() const { return requests_.load(); }

    // Answers the requests in `input` one after another, as one connection would carry them, on the
    // calling thread, appending the replies to `output`; for fuzzing and tests without sockets.
    // Returns how many requests were answered.
    std::size_t serveBytes(std::string_view input, std::string& output);

private:
    friend class HttpSession;

    void accept();
    void admit(boost::asio::ip::tcp::socket socket);
    void acceptLater();
    // Each connection is listed from its start to its end.
    void opened(HttpSession& session);
    void closed(HttpSession* session);
    // Closes the connection that has waited longest for a request (between requests, or before its
    // head has come) to make room; false when none waits.
    bool closeLongestWaiting();

    HttpLimits limits_;
    HttpRouter router_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> open_{0};
    std::atomic<std::size_t> requests_{0};
    // Every open connection, for closeLongestWaiting to choose from. Listed once for its whole life,
    // a connection takes no lock when it starts or stops waiting for a request.
    std::mutex sessionsMutex_;
    std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> sessions_;
    // Destroyed before the members above: connections left in them when they stop go with them
    // and leave the lists above as they go.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;  // the accepting handler's alone
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    std::vector<std::thread> threads_;
};

}  // namespace tarvena
