// What a PostgreSQL address that goes wrong tells the person who typed it: one line, never the
// password, and an answer in bounded time from a server that takes the connection and says nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "server/DatabaseError.h"
#include "server/PostgresConnection.h"

namespace tarvena {
namespace {

std::string refusalOf(const std::string& uri,
                      std::chrono::seconds timeout = PostgresConnection::kConnectTimeout) {
    try {
        PostgresConnection connection(uri, timeout);
    } catch (const DatabaseError& error) {
        return error.what();
    }
    return "";
}

// A socket that listens and never accepts: the kernel completes the connection, nobody answers.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 4);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST(PostgresConnection, AServerThatNeverAnswersIsGivenUpOnInOneLine) {
    SilentServer silent;
    const auto started = std::chrono::steady_clock::now();
    const std::string refusal =
        refusalOf("postgresql://tarvena@127.0.0.1:" + std::to_string(silent.port()) + "/catalogue",
                  std::chrono::seconds(2));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_NE(refusal, "");
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
    EXPECT_LT(took, std::chrono::seconds(8)) << refusal;
}

TEST(PostgresConnection, ARefusalIsOneLineWithoutThePassword) {
    const char* const uris[] = {
        "postgresql://user:s3cret-pw@127.0.0.1:1/db",
        "postgresql://user:s3cret-pw@127.0.0.1:1/db?bogus=1",
        "postgresql://user:s3cret-pw@[zz/db",
        "postgres://user:s3cret-pw@127.0.0.1:1/db?connect_timeout=abc",
        "postgresql://user@127.0.0.1:1/db?password=s3cret-pw&bogus=1",
    };
    for (const char* uri : uris) {
        const std::string refusal = refusalOf(uri);
        EXPECT_NE(refusal, "") << uri;
        EXPECT_EQ(refusal.find("s3cret-pw"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find_first_of("\n\t"), std::string::npos) << refusal;
    }
}

TEST(PostgresConnection, ShownMessagesHideTheAddressesPassword) {
    EXPECT_EQ(PostgresConnection::shown("bad URI: \"postgresql://u:pw@h/db\"\n", "postgresql://u:pw@h/db"),
              "bad URI: \"postgresql://u:***@h/db\"");
    EXPECT_EQ(PostgresConnection::shown("failed: refused\n\tIs the server running?\n", "postgresql://u@h/db"),
              "failed: refused; Is the server running?");
    EXPECT_EQ(
        PostgresConnection::shown("x postgresql://h/db?password=pw&a=b", "postgresql://h/db?password=pw&a=b"),
        "x postgresql://h/db?password=***&a=b");
}

}  // namespace
}  // namespace tarvena
