/*
 * Gives the HTTP library waiting reads and writes over a non-blocking socket. read() serves from
 * readAhead_ and goes to the socket only when that is empty; write() keeps sending until
 * everything is out. Both try the socket first and turn to waitFor() when it would block. All
 * waits share one deadline_, so time spent in one call is gone for the next. A failure in either
 * sets broken_, after which is_writable() answers false.
 */
#include "server/ConnectionStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvena {

namespace {

// Reads from the socket in pieces of this size; what is read past the request waits in readAhead.
constexpr std::size_t kReadPiece = 16 * 1024;

// For any other address family the ip becomes empty and the port keeps the caller's value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, ReadAhead& readAhead, Clock::time_point deadline)
    : socket_(socket), readAhead_(readAhead), deadline_(deadline) {}

bool ConnectionStream::waitFor(short events) const {
    for (;;) {
        // Worked out anew on each round, so an interrupted poll does not extend the wait. The cast
        // drops fractions: less than 1 ms left counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{socket_, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        // A hang-up or error counts as ready, so the recv or send that follows meets it and
        // reports it.
        if (ready > 0) return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool ConnectionStream::is_readable() const {
    return !readAhead_.pending().empty() || waitFor(POLLIN);
}

bool ConnectionStream::is_writable() const {
    return !broken_ && waitFor(POLLOUT);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // Refilled only when nothing is pending, so assign() below overwrites no unread bytes. If 900
    // bytes arrive and the caller asks for 500, the next read gets the other 400 without touching
    // the socket.
    if (readAhead_.pending().empty()) {
        char piece[kReadPiece];
        for (;;) {
            const ssize_t got = ::recv(socket_, piece, sizeof piece, 0);
            if (got > 0) {
                readAhead_.bytes.assign(piece, static_cast<std::size_t>(got));
                readAhead_.taken = 0;
                break;
            }
            // The peer closed its side: an end of data, not a failure, so broken_ stays unset.
            if (got == 0) return 0;
            if (errno == EINTR) continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLIN)) {
                broken_ = true;
                return -1;
            }
        }
    }
    const std::string_view pending = readAhead_.pending();
    const std::size_t taken = std::min(size, pending.size());
    std::memcpy(ptr, pending.data(), taken);
    readAhead_.taken += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a closed peer an error return; without it SIGPIPE could end the whole
        // process.
        const ssize_t wrote = ::send(socket_, ptr + sent, size - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if ((wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLOUT)) {
            broken_ = true;
            return -1;
        }
    }
    return static_cast<ssize_t>(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // When the lookup fails, ip and port keep what the caller put there.
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, ip, port);
}

}  // namespace tarvena
