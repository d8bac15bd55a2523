#include "server/ReferenceServer.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/PlainFileName.h"

namespace tarvena {

namespace {

constexpr const char* kReplyType = "text/plain; charset=utf-8";

// SO_REUSEADDR lets a stopped server's port be bound again at once. The library's default would
// add SO_REUSEPORT, which lets a second server share a port that is already taken.
void reuseAddress(socket_t socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

std::string bindError(const std::string& host, int port, int error) {
    if (error == EADDRINUSE) return fmt::format("port {} is already in use", port);
    if (error == EACCES) return fmt::format("no permission to listen on port {}", port);
    return fmt::format("cannot listen on {}:{}{}{}", host, port, error != 0 ? ": " : "",
                       error != 0 ? std::strerror(error) : "");
}

// The first value of a form field; a missing field counts as empty.
std::string fieldOf(const FormFields& form, const std::string& name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}

// The body's fields, or nothing when the body could not be read (the library has set the status then).
std::optional<FormFields> readForm(const httplib::Request& request, const httplib::ContentReader& reader) {
    std::string body;
    const bool read = reader([&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    });
    if (!read) return std::nullopt;
    FormFields form;
    if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
        httplib::detail::parse_query_text(body, form);
    }
    return form;
}

}  // namespace

ReferenceServer::ReferenceServer(ServerOptions options) : options_(std::move(options)) {}

ReferenceServer::~ReferenceServer() {
    stop();
}

std::string ReferenceServer::baseUrl() const {
    const bool ipv6 = options_.host.find(':') != std::string::npos;
    return fmt::format("http://{}{}{}:{}/", ipv6 ? "[" : "", options_.host, ipv6 ? "]" : "", port_);
}

bool ReferenceServer::start(std::string* error) {
    auto fail = [error](std::string message) {
        if (error != nullptr) *error = std::move(message);
        return false;
    };
    if (listener_.joinable()) return fail("the server is already running");

    auto http = std::make_unique<httplib::Server>();
    // The library listens with a queue of 5, which drops connections that a client opens all at
    // once (they come back only after the kernel's retransmit delay); the listening socket is kept
    // here so that its queue can be deepened once it is bound.
    auto listening = std::make_shared<socket_t>(INVALID_SOCKET);
    http->set_socket_options([listening](socket_t socket) {
        reuseAddress(socket);
        *listening = socket;
    });
    http->set_payload_max_length(kMaxBodyBytes);
    // Headers and body go out in separate writes; without this each reply waits for the client's delayed ACK.
    http->set_tcp_nodelay(true);
    // An idle kept-alive connection holds a worker until this runs out, and stop() waits for the workers.
    http->set_keep_alive_timeout(1);
    // Each open connection holds a worker while it is kept alive, so a client that opens many at
    // once (a screen of result rows fetching their pictures) needs many workers, not the core count.
    http->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    errno = 0;
    int port = options_.port;
    const bool bound = port == 0 ? (port = http->bind_to_any_port(options_.host)) > 0
                                 : http->bind_to_port(options_.host, port);
    if (!bound) return fail(bindError(options_.host, options_.port, errno));
    if (*listening != INVALID_SOCKET) ::listen(*listening, kListenQueue);

    http_ = std::move(http);
    port_ = port;
    std::string failure;
    try {
        catalogue_ = std::make_unique<CatalogueDatabase>(options_.catalogue,
                                                         options_.publicUrl.empty() ? baseUrl() : options_.publicUrl);
    } catch (const DatabaseError& databaseError) {
        failure = databaseError.what();
    }
    if (!failure.empty()) {
        // The socket is bound already; listening and stopping at once is the library's way to close it.
        listenerEnded_ = false;
        listener_ = std::thread([this] {
            http_->listen_after_bind();
            listenerEnded_ = true;
        });
        shutDownListener();
        return fail(failure);
    }

    route(*http_);
    listenerEnded_ = false;
    listener_ = std::thread([this] {
        http_->listen_after_bind();
        listenerEnded_ = true;
    });
    return true;
}

void ReferenceServer::stop() {
    shutDownListener();
    catalogue_.reset();
}

void ReferenceServer::shutDownListener() {
    if (!listener_.joinable()) return;
    // stop() only takes effect once the listening loop runs; until then the thread is about to enter it.
    while (!http_->is_running() && !listenerEnded_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_->stop();
    listener_.join();
    http_.reset();
    port_ = 0;
}

void ReferenceServer::route(httplib::Server& http) {
    http.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        ++requests_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // No detail of a fault leaves the server (the library would put the exception's text in a header).
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("", kReplyType);
    });
    // Both forms are read here rather than by the library, which refuses form bodies above 8 KiB: a long
    // contact message would be lost. The body cap above still applies while reading.
    http.Post("/PHPSellos/BuscarSellos_02.php5",
              [this](const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& reader) {
                  if (const auto form = readForm(request, reader)) search(*form, response);
              });
    http.Post("/PHPSellos/Contact.php5", [this](const httplib::Request& request, httplib::Response& response,
                                                const httplib::ContentReader& reader) {
        if (const auto form = readForm(request, reader)) contact(*form, response);
    });
    http.Get(
        "/tarvena/Assets/Android/(.*)",
        [this](const httplib::Request& request, httplib::Response& response) { bundle(request, response); });
    http.Get(
        "/" + std::string(CatalogueDatabase::picturePath) + "(.*)",
        [this](const httplib::Request& request, httplib::Response& response) { picture(request, response); });
}

void ReferenceServer::search(const FormFields& form, httplib::Response& response) {
    response.set_content(catalogue_->searchReply(fieldOf(form, "Nombre")), kReplyType);
}

// The fields are private to the sender: they go to the database and nowhere else, not even to a log.
void ReferenceServer::contact(const FormFields& form, httplib::Response& response) {
    const bool stored =
        catalogue_->storeContact(fieldOf(form, "nombre"), fieldOf(form, "mail"), fieldOf(form, "mensaje"));
    if (!stored) response.status = 500;
    response.set_content(stored ? "1" : "0", kReplyType);
}

void ReferenceServer::bundle(const httplib::Request& request, httplib::Response& response) const {
    // The library has decoded the path already, so "..%2F" arrives here as "../" and is refused.
    const std::string name = request.matches[1];
    if (!isPlainFileName(name) || options_.content.empty()) {
        response.status = 404;
        return;
    }
    const std::filesystem::path file = options_.content / name;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        response.status = 404;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        response.status = 500;
        return;
    }
    response.set_content(bytes, "application/octet-stream");
}

void ReferenceServer::picture(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    auto found = isPlainFileName(name) ? catalogue_->picture(name) : std::nullopt;
    if (!found) {
        response.status = 404;
        return;
    }
    response.set_content(reinterpret_cast<const char*>(found->bytes.data()), found->bytes.size(),
                         found->contentType);
}

}  // namespace tarvena
