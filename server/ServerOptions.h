#pragma once
#include <filesystem>
#include <string>

namespace tarvena {

struct ServerOptions {
    std::filesystem::path catalogue;  // SQLite file; created with the sample catalogue on first use
    std::filesystem::path content;    // folder of packed bundles, served under "tarvena/Assets/Android/"
    std::string host = "127.0.0.1";
    int port = 0;  // 0: a free port
};

}  // namespace tarvena
