#pragma once
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/span_body.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "server/HttpReply.h"
#include "server/HttpRouter.h"

namespace tarvena {

class HttpServer;

// One client connection, from its accept to its close: reads each request's head and body,
// answers it, and waits for the next, every step asynchronous and under its deadline. All of it
// runs on the thread of the event loop the connection was dealt to, so its steps never overlap.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(HttpServer& server, boost::asio::ip::tcp::socket socket);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // While a request is under way, instead of the time until which it waits for one.
    static constexpr std::chrono::steady_clock::rep kNotWaiting =
        std::numeric_limits<std::chrono::steady_clock::rep>::max();

    // Starts reading the first request; from any thread.
    void start();
    // Until when the connection waits for a request (between two, or before a head has come), in
    // ticks of the steady clock; kNotWaiting while one is under way. From any thread.
    std::chrono::steady_clock::rep waitingUntil() const {
        return waitingUntil_.load(std::memory_order_relaxed);
    }
    // Counts as having a request under way until it next waits for one; from any thread.
    void stopWaiting() { waitingUntil_.store(kNotWaiting, std::memory_order_relaxed); }
    // Closes the connection whatever it is doing; from any thread.
    void closeSoon();

    // How a reply is sent for a request: its framing headers set, HEAD's body left out.
    static void prepare(HttpReply& reply, bool headRequest, bool keepAlive);

private:
    using Clock = std::chrono::steady_clock;

    void readHead(Clock::time_point deadline);
    void onHead(const boost::system::error_code& error);
    void readBody();
    void onBody(const boost::system::error_code& error);
    void refuse(int status);
    void respond(HttpReply reply, bool keepAlive);
    void writeShared();
    void writeFile();
    void onWritten();
    void awaitNext();
    void linger();
    void dropIncoming();
    void close();

    HttpServer& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::unique_ptr<HttpRouter::Parser> parser_;
    HttpReply reply_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> serializer_;
    // A reply whose body is shared bytes: its head, and the bytes as they lie.
    std::optional<boost::beast::http::response<boost::beast::http::span_body<const char>>> sharedReply_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::span_body<const char>>>
        sharedSerializer_;
    std::vector<char> piece_;
    bool keepAlive_ = false;
    std::size_t served_ = 0;
    std::atomic<Clock::rep> waitingUntil_{kNotWaiting};
};

}  // namespace tarvena
