#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/ConnectionStream.h"

namespace tarvena {

struct HttpLimits {
    // From a connection's accept, or from the first byte of a kept-alive connection's next request,
    // to the end of the request head. A head that trickles in costs no worker while it arrives.
    std::chrono::milliseconds headDeadline{10000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // Once the head is whole: reading the body and writing the reply, on a worker.
    std::chrono::milliseconds requestDeadline{30000};
    // How long a refused request's remaining bytes are read and dropped before the connection closes.
    std::chrono::milliseconds lingerTime{1000};
    std::size_t maxHeadBytes = 16 * 1024;
    // Past this, the connection that has waited longest for a request is closed to admit a new one.
    std::size_t maxConnections = 8192;
    std::size_t workers = 0;  // 0: two per core
    // Threads that wait on connections; the first also accepts. 0: one per four cores.
    std::size_t loops = 0;
    std::size_t requestsPerConnection = 1000;
};

// The HTTP library's request handling (routes, parsing, replies) on a connection model of our own:
// every connection waits in an epoll loop (a few, each with its share of the connections), costing
// no thread, until a whole request head has arrived; only then does a worker read the body and
// write the reply, after which the connection goes back to its loop. So trickling heads and idle kept-alive
// connections cannot take the workers from requests that are ready, and every phase of a connection has a
// deadline.
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(HttpLimits limits = {});
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; returns the port (a free one when `port` is 0), or 0 with errno set.
    int bindAndListen(const std::string& host, int port);
    // Starts the loop and the workers; requests are served from then on.
    void start();
    // Closes every connection, waits for requests in progress to end. Cannot be started again.
    void stop();

    // From a handler: the connection closes once this reply is written (its body may be unread).
    static void closeAfterReply();

    // Called on each request once its head is read, before routing: a last say on its ranges, say.
    void setRequestSetup(std::function<void(httplib::Request&)> setup) { setup_ = std::move(setup); }

    std::size_t openConnections() const { return open_.load(); }

    // Serves the requests read from `stream` one after another, as one connection would carry them,
    // on the calling thread, until the stream ends or the connection would close; for fuzzing and
    // tests without sockets. Returns how many requests were answered.
    std::size_t serveStream(httplib::Stream& stream);

private:
    using Clock = std::chrono::steady_clock;
    struct Loop;
    struct Connection {
        int socket = -1;
        ReadAhead readAhead;
        Clock::time_point deadline;
        bool idle = false;  // kept alive between requests, no byte of the next one yet
        // Answered and closing while the client may still be sending (a body we refused): what
        // arrives is read and dropped for a moment, so that the kernel does not answer it with a
        // reset that could destroy our reply before the client has read it.
        bool lingering = false;
        bool hungUp = false;  // the client has sent its last byte
        std::size_t served = 0;
        Loop* loop = nullptr;
    };
    using ConnectionPtr = std::unique_ptr<Connection>;

    // One epoll loop and the connections waiting in it.
    struct Loop {
        int epoll = -1;
        int wake = -1;
        std::unordered_map<int, ConnectionPtr> waiting;  // touched by the loop's thread alone
        std::vector<char> peek;
        std::mutex mutex;
        std::vector<ConnectionPtr> arrived;  // served by a worker, or accepted by the first loop
        std::thread thread;
    };

    void runLoop(Loop& loop);
    void acceptAll(Loop& loop);
    void admit(Loop& loop, int socket);
    void examine(Loop& loop, int socket, std::uint32_t events = 0);
    void drop(Loop& loop, Connection& connection);
    void wait(Loop& loop, ConnectionPtr connection);
    void closeWaiting(Loop& loop, int socket);
    bool closeLongestWaiting(Loop& loop);
    void sweep(Loop& loop, Clock::time_point now);
    void takeArrived(Loop& loop);
    void handTo(Loop& loop, ConnectionPtr connection);

    void runWorker();
    void serve(ConnectionPtr connection);
    // Answers one request; false when the connection must close after it.
    bool answerOne(httplib::Stream& stream, bool lastRequest);
    void giveBack(ConnectionPtr connection);
    void close(ConnectionPtr connection);

    HttpLimits limits_;
    std::function<void(httplib::Request&)> setup_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> open_{0};
    bool acceptPaused_ = false;  // the first loop's alone
    std::size_t nextLoop_ = 0;   // the first loop's alone
    std::vector<std::unique_ptr<Loop>> loops_;

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ConnectionPtr> queue_;  // heads complete, for the workers
    std::unordered_set<int> active_;   // sockets on a worker now

    std::vector<std::thread> workers_;
};

}  // namespace tarvena
