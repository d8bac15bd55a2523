#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/files/Result.h"
#include "server/PictureValidators.h"
#include "server/ServerOptions.h"

namespace httplib {
class Stream;
struct Request;
struct Response;
}  // namespace httplib

namespace tarvena {

class CatalogueDatabase;
class HttpServer;

// A posted form's fields by name (the same type as the library's parameters).
using FormFields = std::multimap<std::string, std::string>;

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
    std::size_t requestCount() const { return requests_.load(); }
    std::size_t openConnections() const;
    // Serves the requests in `stream` on the calling thread, as a connection would carry them (for
    // fuzzing); the server must be started. Returns how many were answered.
    std::size_t serveStream(httplib::Stream& stream);

private:
    void route(HttpServer& http);
    void search(const FormFields& form, httplib::Response& response);
    void contact(const FormFields& form, httplib::Response& response);
    void bundle(const httplib::Request& request, httplib::Response& response) const;
    void picture(const httplib::Request& request, httplib::Response& response);
    void fitRangeToBundle(httplib::Request& request) const;
    void closeContentFolder();

    ServerOptions options_;
    std::unique_ptr<HttpServer> http_;
    std::unique_ptr<CatalogueDatabase> catalogue_;
    PictureValidators pictureValidators_;
    int contentFolder_ = -1;
    std::atomic<std::size_t> requests_{0};
    int port_ = 0;
};

}  // namespace tarvena
