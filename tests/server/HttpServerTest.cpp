#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>
#include <vector>

#include "server/HttpServer.h"
#include "tests/server/RawConnection.h"

namespace tarvena {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;

constexpr std::string_view kHello = "GET /hello HTTP/1.1\r\nHost: x\r\n\r\n";

// The server's count of open connections once it is down to `most`, or after a bound that only keeps
// a broken build from hanging: a connection leaves the count a moment after its socket closes.
std::size_t openConnectionsOnceAtMost(const HttpServer& server, std::size_t most) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (server.openConnections() > most && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    return server.openConnections();
}

class HttpServerTest : public ::testing::Test {
protected:
    void start(HttpLimits limits) {
        server = std::make_unique<HttpServer>(limits);
        server->get("/hello",
                    [](const HttpRequest&, HttpReply& reply) { reply.setContent("hello", "text/plain"); });
        server->post("/slow",
                     [](const HttpRequest&, HttpReply& reply) { reply.setContent("done", "text/plain"); });
        port = server->bindAndListen("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        server->start();
    }

    std::unique_ptr<HttpServer> server;
    int port = 0;
};

TEST_F(HttpServerTest, AnswersRequestsOnOneKeptAliveConnectionAndPipelined) {
    start({});
    RawConnection connection(port);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.send(kHello));
        EXPECT_TRUE(connection.readReply().ends_with("\r\n\r\nhello")) << i;
    }
    // Three requests in one write: the bytes read past the first wait for the next hand-off.
    ASSERT_TRUE(connection.send(std::string(kHello) + std::string(kHello) + std::string(kHello)));
    std::string replies;
    auto count = [&replies] {
        std::size_t found = 0;
        for (auto at = replies.find("hello"); at != std::string::npos; at = replies.find("hello", at + 1))
            ++found;
        return found;
    };
    for (int i = 0; i < 20 && count() < 3; ++i) replies += connection.readReply(200ms);
    EXPECT_EQ(count(), 3u) << replies;
}

// More trickling heads and idle connections than there are workers: none of them holds one, so a
// whole request is answered at once; each is closed when its deadline passes.
TEST_F(HttpServerTest, TricklingHeadsAndIdleConnectionsHoldNoWorker) {
    start({.headDeadline = 1500ms, .idleTimeout = 1500ms, .workers = 4});
    std::vector<RawConnection> trickling, idle;
    for (int i = 0; i < 40; ++i) {
        trickling.emplace_back(port);
        ASSERT_TRUE(trickling.back().send("GET /hello HTTP/1.1\r\nHost: x\r\nX-Slow: "));
        idle.emplace_back(port);
        ASSERT_TRUE(idle.back().send(kHello));
        ASSERT_TRUE(idle.back().readReply().ends_with("hello"));
    }
    for (auto& connection : trickling) ASSERT_TRUE(connection.send("a"));

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(1, 0);
    const auto reply = client.Get("/hello");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->body, "hello");

    for (auto* group : {&trickling, &idle}) {
        for (auto& connection : *group) {
            connection.readUntilClosed(4s);
            EXPECT_TRUE(connection.closedByServer());
        }
    }
    EXPECT_LE(openConnectionsOnceAtMost(*server, 1), 1u);
}

TEST_F(HttpServerTest, AHeadThatKeepsTricklingIsClosedAtItsDeadline) {
    start({.headDeadline = 500ms});
    RawConnection connection(port);
    ASSERT_TRUE(connection.send("GET /hello HTTP/1.1\r\n"));
    const auto begun = std::chrono::steady_clock::now();
    // A byte every 100 ms never lets a per-read timeout run out; the head's own deadline does.
    while (std::chrono::steady_clock::now() - begun < 3s && connection.send("X-Slow: a\r\n")) {
        if (!connection.readUntilClosed(100ms).empty() || connection.closedByServer()) break;
    }
    EXPECT_TRUE(connection.closedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s);
}

TEST_F(HttpServerTest, AHeadCutShortByTheClientIsClosedAtOnce) {
    start({.headDeadline = 10s});
    RawConnection connection(port);
    ASSERT_TRUE(connection.send("GET /hello HTTP/1.1\r\nHost: x\r\n"));
    connection.finishSending();
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.readUntilClosed(5s), "");
    EXPECT_TRUE(connection.closedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s);
}

// The reply to a request refused before its body was read arrives although the client goes on
// sending: the rest is read and dropped rather than answered with a reset.
TEST_F(HttpServerTest, ARefusedBodyStillLetsTheReplyThrough) {
    // Refused from its head alone: its length is past the limit.
    start({.maxBodyBytes = 1 << 20});
    httplib::Client client("127.0.0.1", port);
    for (int round = 0; round < 20; ++round) {
        const auto reply = client.Post("/slow", std::string(2 << 20, 'a'), "text/plain");
        ASSERT_TRUE(reply) << round << ": " << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 413) << round;
    }
}

TEST_F(HttpServerTest, AHeadPastTheLimitIs431AndClosed) {
    start({.maxHeadBytes = 4096});
    RawConnection connection(port);
    connection.send("GET /hello HTTP/1.1\r\nX-Long: " + std::string(5000, 'a'));
    const std::string reply = connection.readUntilClosed();
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 431")) << reply;
    EXPECT_TRUE(connection.closedByServer());
}

TEST_F(HttpServerTest, PastTheConnectionLimitTheLongestWaitingGoesFirst) {
    start({.maxConnections = 8});
    std::vector<RawConnection> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.emplace_back(port);
        waiting.back().send("GET /hello HTTP/1.1\r\n");
        std::this_thread::sleep_for(5ms);  // so that the first is plainly the oldest
    }
    RawConnection newcomer(port);
    ASSERT_TRUE(newcomer.send(kHello));
    EXPECT_TRUE(newcomer.readReply().ends_with("hello"));
    waiting.front().readUntilClosed(1s);
    EXPECT_TRUE(waiting.front().closedByServer());
}

// Bodies that trickle in, more of them than there are threads, hold none: a whole request is
// answered at once, and each trickler is closed when its request's deadline passes.
TEST_F(HttpServerTest, TricklingBodiesHoldNoWorker) {
    start({.requestDeadline = 1500ms, .workers = 2});
    std::vector<RawConnection> trickling;
    for (int i = 0; i < 40; ++i) {
        trickling.emplace_back(port);
        ASSERT_TRUE(
            trickling.back().send("POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nab"));
    }
    for (auto& connection : trickling) ASSERT_TRUE(connection.send("c"));

    RawConnection client(port);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send(kHello));
    EXPECT_TRUE(client.readReply(1s).ends_with("\r\n\r\nhello"));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 500ms);
    for (auto& connection : trickling) {
        EXPECT_EQ(connection.readUntilClosed(4s), "");
        EXPECT_TRUE(connection.closedByServer());
    }
}

// A client that asks before sending its body (as curl does for a large one) is told to go on; a
// HEAD has the GET's headers and no body.
TEST_F(HttpServerTest, AnswersExpectContinueAndHead) {
    start({});
    RawConnection connection(port);
    ASSERT_TRUE(connection.send(
        "POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_EQ(connection.readReply(1s), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(connection.send("abcde"));
    EXPECT_TRUE(connection.readReply().ends_with("\r\n\r\ndone"));

    ASSERT_TRUE(connection.send("HEAD /hello HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string head = connection.readUntilClosed(300ms);
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
    EXPECT_NE(head.find("Content-Length: 5\r\n"), std::string::npos) << head;
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << head;
}

TEST_F(HttpServerTest, StopEndsARequestInProgressAtOnce) {
    start({.requestDeadline = 30s});
    RawConnection connection(port);
    // The head is whole but the body never comes: a worker waits on it.
    ASSERT_TRUE(connection.send("POST /slow HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nab"));
    std::this_thread::sleep_for(100ms);
    const auto begun = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s);
}

}  // namespace
}  // namespace tarvena
