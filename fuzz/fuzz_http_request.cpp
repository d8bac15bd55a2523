// Requests to the reference server come from the network: any bytes on a connection must get an
// answer or a closed connection, never a crash. Each input is one connection's bytes, handed to
// the server's own request handling (the HTTP library's parsing, our framing checks, every route)
// over a socket pair, without the network or the connection loop in between.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "server/ConnectionStream.h"
#include "server/HttpServer.h"
#include "server/ReferenceServer.h"

namespace {

// The server's request handling, reachable for one connection at a time.
class Handling : public tarvena::HttpServer {
public:
    bool serve(tarvena::ConnectionStream& stream) {
        bool closedByClient = false;
        return process_request(stream, true, closedByClient, [](httplib::Request& request) {
            if (request.ranges.size() > 1) request.ranges.clear();
        });
    }
};

Handling& handling() {
    // Never destroyed: the catalogue outlives every input.
    static Handling* h = [] {
        tarvena::ServerOptions options;
        const auto& folder = fuzzing::scratchFolder("http");
        std::filesystem::create_directories(folder / "content");
        std::filesystem::copy_file(std::filesystem::path(TARVENA_SOURCE_DIR) / "fuzz/corpus/bundle/luna.bundle",
                                   folder / "content" / "luna.bundle",
                                   std::filesystem::copy_options::overwrite_existing);
        options.catalogue = folder / "catalogue.sqlite";
        options.content = folder / "content";
        options.port = 0;
        auto* server = new tarvena::ReferenceServer(options);
        std::string error;
        if (!server->start(&error)) std::abort();
        auto* made = new Handling;
        made->set_payload_max_length(tarvena::ReferenceServer::kMaxBodyBytes);
        server->route(*made);
        return made;
    }();
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Handling& server = handling();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    const int big = 4 << 20;
    for (int end : ends) {
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        ::setsockopt(end, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    }
    // The client's bytes, then the end of its side: the server reads what there is and no more.
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(ends[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(ends[0], SHUT_WR);
    tarvena::ReadAhead readAhead;
    tarvena::ConnectionStream stream(ends[1], readAhead,
                                     tarvena::ConnectionStream::Clock::now() + std::chrono::milliseconds(200));
    server.serve(stream);
    ::close(ends[1]);
    ::close(ends[0]);
    return 0;
}
