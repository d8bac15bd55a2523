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

class HttpServerTest : public ::testing::Test {
protected:
    void start(HttpLimits limits, const std::function<void(HttpServer&)>& configure = {}) {
        server = std::make_unique<HttpServer>(limits);
        if (configure) configure(*server);
        server->Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        server->Post("/slow", [](const httplib::Request&, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
            reader([](const char*, std::size_t) { return true; });
            response.set_content("done", "text/plain");
        });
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
    EXPECT_LE(server->openConnections(), 1u);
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
    // Refused from its head alone, as the catalogue server refuses a body past its limit.
    start({}, [](HttpServer& http) {
        http.set_pre_routing_handler([](const httplib::Request&, httplib::Response& response) {
            response.status = 413;
            HttpServer::closeAfterReply();
            return httplib::Server::HandlerResponse::Handled;
        });
    });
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
