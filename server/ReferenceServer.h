#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/Result.h"
#include "server/FormBody.h"
#include "server/PictureCache.h"
#include "server/ServerOptions.h"

namespace tarvena {

class CatalogueDatabase;
class HttpServer;
struct HttpReply;
struct HttpRequest;

// The catalogue search, the contact form, the stamp pictures and the content bundles over HTTP,
// for local runs and tests, and behind a proxy for many. Requests are served on the server's own threads.
class ReferenceServer {
public:
    // Bodies above this are refused with 413 before any handler sees them.
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;

    explicit ReferenceServer(ServerOptions options);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Binds, opens the catalogue and starts listening; returns once a client can connect, or says
    // why it cannot ("cannot start the server: port 8731 is already in use").
    runtime::Result<void> start();
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:PORT/"
    void stop();
    std::size_t requestCount() const;
    std::size_t openConnections() const;
    // Answers the requests in `input` on the calling thread, as a connection would carry them,
    // appending the replies to `output` (for fuzzing); the server must be started. Returns how many
    // were answered.
    std::size_t serveBytes(std::string_view input, std::string& output);

private:
    void route(HttpServer& http);
    void search(const FormFields& form, HttpReply& reply);
    void contact(const FormFields& form, HttpReply& reply);
    void bundle(const HttpRequest& request, HttpReply& reply) const;
    void picture(const HttpRequest& request, HttpReply& reply);
    void closeContentFolder();

    ServerOptions options_;
    std::unique_ptr<HttpServer> http_;
    std::unique_ptr<CatalogueDatabase> catalogue_;
    PictureCache pictures_;
    int contentFolder_ = -1;
    int port_ = 0;
};

}  // namespace tarvena
