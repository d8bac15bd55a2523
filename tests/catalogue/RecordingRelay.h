/*
 * Stands between an HTTP client and another server on the loopback interface, noting each POST and
 * GET before passing it on. Requests are handled on httplib's threads, so the notes are guarded by
 * a mutex and handed out as copies. The server is already running when the constructor returns,
 * and the destructor stops it and then joins its thread.
 */
#pragma once
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvena::testing {

// A loopback HTTP server in front of another one: it keeps every request exactly as it arrived
// (method, path, content type, raw body) and passes it on, answering with the server's reply.
class RecordingRelay {
public:
    struct Received {
        std::string method, path, contentType, body;
    };

    explicit RecordingRelay(int serverPort) : serverPort_(serverPort) {
        http_.Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
            std::string body;
            // The body comes in pieces of any size; returning true asks for the next one.
            reader([&body](const char* data, std::size_t size) {
                body.append(data, size);
                return true;
            });
            const std::string type = request.get_header_value("Content-Type");
            // Noted before forwarding, so a request is kept even when the other server does not
            // answer.
            keep({"POST", request.path, type, body});
            pass(client().Post(request.path, body, type), response);
        });
        http_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            keep({"GET", request.path, "", ""});
            pass(client().Get(request.path), response);
        });
        // One request per connection: an idle kept-alive connection would hold stop() for seconds.
        http_.set_keep_alive_max_count(1);
        // Binding comes before listening, so the port is known before the thread starts.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RecordingRelay() {
        // stop() makes the listening call return; joining first would wait for ever.
        http_.stop();
        thread_.join();
    }
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<Received> posts() {
        std::vector<Received> out;
        for (auto& r : received())
            if (r.method == "POST") out.push_back(r);
        return out;
    }

private:
    // Each request gets its own client, so handlers running at once share no connection. Encoding
    // is off to keep the path from being altered on its way.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", serverPort_);
        c.set_url_encode(false);
        return c;
    }
    void keep(Received r) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(r));
    }
    // No result means that no reply came, which becomes 502. An error status from the server is a
    // reply and passes unchanged.
    static void pass(const httplib::Result& result, httplib::Response& response) {
        if (!result) {
            response.status = 502;
            return;
        }
        response.status = result->status;
        response.set_content(result->body, result->get_header_value("Content-Type"));
    }

    int serverPort_;
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace tarvena::testing
