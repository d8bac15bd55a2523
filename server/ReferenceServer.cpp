#include "server/ReferenceServer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/HttpServer.h"
#include "server/PlainFileName.h"

namespace tarvena {

namespace {

constexpr const char* kReplyType = "text/plain; charset=utf-8";
constexpr std::string_view kBundlePath = "/tarvena/Assets/Android/";
// As the deployment's nginx says it: a picture keeps its name for as long as it shows that stamp.
constexpr const char* kPictureCaching = "public, max-age=86400";

// Why the server cannot listen.
std::string bindError(const std::string& host, int port, int error) {
    if (error == EADDRINUSE) return fmt::format("port {} is already in use", port);
    if (error == EACCES) return fmt::format("no permission to listen on port {}", port);
    return fmt::format("it cannot listen on {}:{}{}{}", host, port, error != 0 ? ": " : "",
                       error != 0 ? std::strerror(error) : "");
}

// The first value of a form field; a missing field counts as empty.
std::string fieldOf(const FormFields& form, const std::string& name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}

// The body's fields; none when it is not a form. Nothing when it cannot be read as the form it
// says it is.
std::optional<FormFields> formOf(const HttpRequest& request) {
    if (!request.header("Content-Type").starts_with("application/x-www-form-urlencoded")) return FormFields();
    return parseFormBody(request.body());
}

void refuse(HttpReply& reply, int status) {
    reply = HttpReply::withStatus(status);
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

std::size_t ReferenceServer::openConnections() const {
    return http_ ? http_->openConnections() : 0;
}

std::size_t ReferenceServer::requestCount() const {
    return http_ ? http_->requestCount() : 0;
}

std::size_t ReferenceServer::serveBytes(std::string_view input, std::string& output) {
    return http_ ? http_->serveBytes(input, output) : 0;
}

runtime::Result<void> ReferenceServer::start() {
    auto fail = [](const std::string& why) { return runtime::Error{"cannot start the server: " + why}; };
    if (http_) return fail("the server is already running");

    auto http =
        std::make_unique<HttpServer>(HttpLimits{.maxBodyBytes = kMaxBodyBytes, .workers = options_.workers});
    errno = 0;
    const int port = http->bindAndListen(options_.host, options_.port);
    if (port == 0) return fail(bindError(options_.host, options_.port, errno));
    port_ = port;

    try {
        catalogue_ = std::make_unique<CatalogueDatabase>(
            options_.catalogue, options_.publicUrl.empty() ? baseUrl() : options_.publicUrl);
    } catch (const DatabaseError& databaseError) {
        port_ = 0;  // the listening socket closes with `http`
        return fail(databaseError.what());
    }
    if (!options_.content.empty()) {
        contentFolder_ = ::open(options_.content.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    route(*http);
    http->start();
    http_ = std::move(http);
    return {};
}

void ReferenceServer::stop() {
    if (http_) http_->stop();
    http_.reset();
    catalogue_.reset();
    closeContentFolder();
    port_ = 0;
}

void ReferenceServer::closeContentFolder() {
    if (contentFolder_ >= 0) ::close(contentFolder_);
    contentFolder_ = -1;
}

void ReferenceServer::route(HttpServer& http) {
    // The server has read the whole body (up to its cap) before a handler runs, so a long contact
    // message arrives whole.
    http.post("/PHPSellos/BuscarSellos_02.php5", [this](const HttpRequest& request, HttpReply& reply) {
        const auto form = formOf(request);
        if (!form) return refuse(reply, 400);
        search(*form, reply);
    });
    http.post("/PHPSellos/Contact.php5", [this](const HttpRequest& request, HttpReply& reply) {
        const auto form = formOf(request);
        if (!form) return refuse(reply, 400);
        contact(*form, reply);
    });
    // Someone who opens the server's address in a browser learns what it is.
    http.get("/", [](const HttpRequest&, HttpReply& reply) {
        reply.setContent(
            "<!doctype html><meta charset=\"utf-8\"><title>Tarvena reference server</title>"
            "<h1>Tarvena reference server</h1><p>The catalogue and content server the Tarvena app talks "
            "to:</p><ul>"
            "<li>POST PHPSellos/BuscarSellos_02.php5: the catalogue search (form field Nombre)</li>"
            "<li>POST PHPSellos/Contact.php5: contact messages (form fields nombre, mail, mensaje)</li>"
            "<li>GET PHPSellos/imagenes/...: the stamps' pictures</li>"
            "<li>GET tarvena/Assets/Android/...: the content bundles</li></ul>\n",
            "text/html; charset=utf-8");
    });
    http.getUnder(std::string(kBundlePath),
                  [this](const HttpRequest& request, HttpReply& reply) { bundle(request, reply); });
    http.getUnder("/" + std::string(CatalogueDatabase::picturePath),
                  [this](const HttpRequest& request, HttpReply& reply) { picture(request, reply); });
}

void ReferenceServer::search(const FormFields& form, HttpReply& reply) {
    const std::string text = fieldOf(form, "Nombre");
    if (!CatalogueDatabase::isCatalogueText(text)) return refuse(reply, 400);
    reply.setContent(catalogue_->searchReply(text), kReplyType);
}

// The fields are private to the sender: they go to the database and nowhere else, not even to a log.
void ReferenceServer::contact(const FormFields& form, HttpReply& reply) {
    const std::string nombre = fieldOf(form, "nombre");
    const std::string mail = fieldOf(form, "mail");
    const std::string mensaje = fieldOf(form, "mensaje");
    for (const auto* field : {&nombre, &mail, &mensaje}) {
        if (!CatalogueDatabase::isCatalogueText(*field)) return refuse(reply, 400);
    }
    const bool stored = catalogue_->storeContact(nombre, mail, mensaje);
    if (!stored) reply.setStatus(500);
    reply.setContent(stored ? "1" : "0", kReplyType);
}

// Only the app's layout is served: packed bundles directly in the content folder, never a link
// (it could lead anywhere) nor any other file that happens to lie there.
void ReferenceServer::bundle(const HttpRequest& request, HttpReply& reply) const {
    // The path is decoded already, so "..%2F" arrives here as "../" and is refused.
    const std::string name(request.tail);
    if (contentFolder_ < 0 || !isBundleFileName(name)) return refuse(reply, 404);
    const int fd = ::openat(contentFolder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(reply, errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? 404 : 500);
    reply.setFile(fd, 0, "application/octet-stream");
    struct stat status {};
    if (::fstat(fd, &status) != 0) return refuse(reply, 500);
    if (!S_ISREG(status.st_mode)) return refuse(reply, 404);
    reply.length = static_cast<std::uint64_t>(status.st_size);
}

void ReferenceServer::picture(const HttpRequest& request, HttpReply& reply) {
    const std::string name(request.tail);
    if (!isPictureFileName(name)) return refuse(reply, 404);
    PictureCache::ServedPtr found;
    try {
        // The revision first: a change while the picture is read shows in the next one.
        found =
            pictures_.get(name, catalogue_->pictureRevision(name), [&] { return catalogue_->picture(name); });
    } catch (const DatabaseError&) {
        return refuse(reply, 500);
    }
    if (!found) return refuse(reply, 404);
    reply.setHeader("ETag", found->etag);
    reply.setHeader("Last-Modified", found->lastModified);
    reply.setHeader("Cache-Control", kPictureCaching);
    if (found->heldBy(request.header("If-None-Match"), request.header("If-Modified-Since"))) {
        reply.setStatus(304);
        return;
    }
    reply.setShared(found->bytes, found->contentType);
}

}  // namespace tarvena
