// Any bytes a client sends the catalogue server, as one connection's requests, handled in memory
// without sockets (many more runs a second than over a connection): every reply is an HTTP reply,
// none carries a file from outside the content's layout or an exception's text.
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
    std::string output;
    server().serveBytes(std::string_view(reinterpret_cast<const char*>(data), size), output);
    check(output.empty() || output.starts_with("HTTP/1.1 "));
    check(output.find(kSecret) == std::string::npos);
    check(output.find("EXCEPTION_WHAT") == std::string::npos);
    return 0;
}
