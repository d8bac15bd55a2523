/*
 * Wraps a blocking IPv4 socket so that tests can send arbitrary bytes and read replies under a
 * time limit. The constructor connects at once; both public read methods then loop over one
 * private step that waits with poll, so a silent server cannot block a test past its limit. That
 * step also records when the stream has ended, which closedByServer reports afterwards.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvena::testing {

// A plain TCP connection to a loopback port, for requests that no HTTP client would send.
class RawConnection {
public:
    // Does not throw when the connection fails: connected() tells, and later sends return false.
    explicit RawConnection(int port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (socket_ >= 0) ::close(socket_);
    }
    // Lets connections live in a vector that grows. The source gives up its descriptor, so its
    // destructor does not close the socket that now belongs to the new object.
    RawConnection(RawConnection&& other) noexcept : socket_(other.socket_), connected_(other.connected_) {
        other.socket_ = -1;
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // The client's last byte is sent: the server sees the end of the stream.
    void finishSending() { ::shutdown(socket_, SHUT_WR); }

    // Loops because the kernel may accept only part of the bytes. MSG_NOSIGNAL turns a write to a
    // closed connection into a false result; without it SIGPIPE could end the test process.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Everything that arrives until the server closes the connection or `limit` passes.
    std::string readUntilClosed(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::string received;
        // Cleared so that the result speaks of this read and not an earlier one.
        closed_ = false;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (readSome(received, end)) {
        }
        return received;
    }

    // One reply with a Content-Length body (or up to `limit`).
    std::string readReply(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::string received;
        const auto end = std::chrono::steady_clock::now() + limit;
        // Checks before each read, so no time is spent waiting once the reply is whole. Bytes of a
        // following reply that arrived in the same piece are returned with it.
        while (!replyComplete(received) && readSome(received, end)) {
        }
        return received;
    }

    // The server closed the connection during the last read.
    bool closedByServer() const { return closed_; }

private:
    // Returns false on timeout as well as at the end of the stream; only the latter, or a receive
    // error such as a reset, sets closed_.
    bool readSome(std::string& received, std::chrono::steady_clock::time_point end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // Also keeps a negative value from poll, which would take it as waiting forever.
        if (left.count() <= 0) return false;
        pollfd entry{socket_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char piece[65536];
        const ssize_t got = ::recv(socket_, piece, sizeof piece, 0);
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        received.append(piece, static_cast<std::size_t>(got));
        return true;
    }

    static bool replyComplete(const std::string& received) {
        const auto headEnd = received.find("\r\n\r\n");
        if (headEnd == std::string::npos) return false;
        const auto length = received.find("Content-Length: ");
        if (length == std::string::npos || length > headEnd) return true;
        // 4 skips the blank line and 16 the header name with its colon and space. With the head
        // ending at 80 and a length of 5, the reply is whole at 89 bytes.
        return received.size() >= headEnd + 4 + std::strtoull(received.c_str() + length + 16, nullptr, 10);
    }

    int socket_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

}  // namespace tarvena::testing
