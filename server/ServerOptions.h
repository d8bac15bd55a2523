#pragma once
#include <filesystem>
#include <string>

namespace tarvena {

struct ServerOptions {
    // A SQLite file (created with the sample catalogue on first use) or a "postgresql://" address.
    std::string catalogue;
    std::filesystem::path content;  // folder of packed bundles, served under "tarvena/Assets/Android/"
    std::string host = "127.0.0.1";
    int port = 0;  // 0: a free port
    // Where clients reach this server (a proxy in front, say), for the picture links in search
    // replies; this server's own address when empty. Ends in "/".
    std::string publicUrl;
    std::size_t workers = 0;  // threads that serve requests; 0: two per core
};

}  // namespace tarvena
