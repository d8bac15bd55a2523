#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace runtime::testing {

// A real HTTP server on 127.0.0.1 with a port the system picks, for the curl transport's tests.
class LoopbackServer {
public:
    LoopbackServer() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    ~LoopbackServer() { stop(); }

    void stop() {
        if (!thread_.joinable()) return;
        // stop() is only heard once the accept loop runs; the socket already listens before that.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace runtime::testing
