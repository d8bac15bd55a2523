// Requests to the reference server come from the network: any bytes on a connection must get an
// answer or a closed connection, and the server must go on answering the next client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/ReferenceServer.h"

namespace {

tarvena::ReferenceServer& server() {
    // Never destroyed: its worker threads may still run when the process exits.
    static auto* s = [] {
        tarvena::ServerOptions options;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        const auto folder = base / ("tarvena-fuzz-http-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "content");
        options.catalogue = folder / "catalogue.sqlite";
        options.content = folder / "content";
        options.port = 0;
        auto* made = new tarvena::ReferenceServer(options);
        std::string error;
        if (!made->start(&error)) std::abort();
        return made;
    }();
    return *s;
}

int connectToServer() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server().port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Local ports run out for a moment under a million connections; a refusal means the server is down.
    for (int attempt = 0; ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0; ++attempt) {
        if ((errno != EADDRNOTAVAIL && errno != EAGAIN) || attempt > 10000) std::abort();
        ::usleep(1000);
    }
    return fd;
}

// Reads until the server closes or stays silent for a while; whatever it says is fine.
void drain(int fd) {
    char buffer[16384];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 2000) > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = connectToServer();
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    drain(fd);
    // Closed with a reset, so that the fuzzer's own side keeps no port in TIME_WAIT.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
    return 0;
}
