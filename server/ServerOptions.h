#pragma once
#include <filesystem>
#include <string>

namespace tarvena {

struct ServerOptions {
    std::filesystem::path catalogue;  // SQLite file; created with the sample catalogue on first use
    std::filesystem::path content;    // folder of packed bundles, served under "tarvena/Assets/Android/"
    std::string host = "127.0.0.1";
    int port = 0;  // 0: a free port
    // The address clients reach the server under, put in front of the picture links; its own
    // address when empty. A host that connects to a fixed address whatever port is free gives it.
    std::string publicUrl;
};

}  // namespace tarvena
