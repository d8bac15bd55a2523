// Any bytes a client sends the catalogue server, as one connection's requests, handled in memory
// without sockets (many more runs a second than over a connection): every reply is an HTTP reply,
// none carries a file from outside the content's layout or an exception's text.
#include <httplib.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "server/ReferenceServer.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// The input as a connection: reads take it in pieces, replies are kept.
class InputStream : public httplib::Stream {
public:
    explicit InputStream(std::string_view input) : input_(input) {}

    bool is_readable() const override { return !input_.empty(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t taken = std::min(size, input_.size());
        std::copy_n(input_.data(), taken, ptr);
        input_.remove_prefix(taken);
        return static_cast<ssize_t>(taken);
    }
    ssize_t write(const char* ptr, size_t size) override {
        // Bodies of a large bundle are not kept whole; their beginnings are enough for the checks.
        if (output.size() < (1 << 20)) output.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8731;
    }
    int socket() const override { return -1; }

    std::string output;

private:
    std::string_view input_;
};

const std::string kSecret = "secret-outside-the-content-folder";

tarvena::ReferenceServer& server() {
    static tarvena::ReferenceServer* instance = [] {
        const auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
        std::string name = (base / "tarvena-fuzz-http-XXXXXX").string();
        check(mkdtemp(name.data()) != nullptr);
        const std::filesystem::path folder = name;
        std::filesystem::create_directories(folder / "content");
        std::ofstream(folder / "content" / "luna.bundle") << std::string(3000, 'b');
        std::ofstream(folder / "secret.bundle") << kSecret;
        std::filesystem::create_symlink(folder / "secret.bundle", folder / "content" / "outside.bundle");
        auto* started = new tarvena::ReferenceServer({.catalogue = (folder / "catalogue.sqlite").string(),
                                                      .content = folder / "content",
                                                      .workers = 1});
        check(static_cast<bool>(started->start()));
        return started;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
    server().serveStream(stream);
    const std::string& output = stream.output;
    check(output.empty() || output.starts_with("HTTP/1.1 "));
    check(output.find(kSecret) == std::string::npos);
    check(output.find("EXCEPTION_WHAT") == std::string::npos);
    return 0;
}
