#pragma once
#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

namespace tarvena {

// Bytes read from a connection that the request being handled has not taken yet.
struct ReadAhead {
    std::string bytes;
    std::size_t taken = 0;

    std::string_view pending() const { return std::string_view(bytes).substr(taken); }
};

// One client connection as the HTTP library reads and writes it: a non-blocking socket, the bytes
// read ahead of the request being handled (they belong to the next request on the connection), and
// a deadline past which every read and write fails, so that no client holds a worker longer.
class ConnectionStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    ConnectionStream(int socket, ReadAhead& readAhead, Clock::time_point deadline);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return socket_; }

    // A read or write failed or ran out of time: the connection cannot carry another request.
    bool broken() const { return broken_; }

private:
    // Waits for `events` on the socket until the deadline; false when it passed or the socket failed.
    bool waitFor(short events) const;

    int socket_;
    ReadAhead& readAhead_;
    Clock::time_point deadline_;
    bool broken_ = false;
};

}  // namespace tarvena
