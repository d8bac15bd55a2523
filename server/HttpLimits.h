#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tarvena {

struct HttpLimits {
    // From a connection's accept, or from the first byte of a kept-alive connection's next request,
    // to the end of the request head. A head that trickles in costs no thread while it arrives.
    std::chrono::milliseconds headDeadline{10000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    // Once the head is whole: reading the body and writing the reply.
    std::chrono::milliseconds requestDeadline{30000};
    // How long a refused request's remaining bytes are read and dropped before the connection closes.
    std::chrono::milliseconds lingerTime{1000};
    std::size_t maxHeadBytes = 16 * 1024;
    // Bodies above this are refused with 413: from their Content-Length before any byte of them is
    // read, or once a chunked body grows past it.
    std::uint64_t maxBodyBytes = 1 << 20;
    // Past this, the connection that has waited longest for a request is closed to admit a new one.
    std::size_t maxConnections = 8192;
    std::size_t workers = 0;  // threads that serve the connections; 0: two per core
    std::size_t requestsPerConnection = 1000;
};

}  // namespace tarvena
