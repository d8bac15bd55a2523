#include "server/ReferenceServer.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/HttpServer.h"
#include "server/PlainFileName.h"
#include "server/RequestFraming.h"

namespace tarvena {

namespace {

constexpr const char* kReplyType = "text/plain; charset=utf-8";
constexpr std::string_view kBundlePath = "/tarvena/Assets/Android/";
constexpr std::size_t kFilePiece = 64 * 1024;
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

void refuse(httplib::Response& response, int status) {
    response.status = status;
    response.set_content("", kReplyType);
}

// An open file shared by the reply's provider and released with it.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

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

std::size_t ReferenceServer::serveStream(httplib::Stream& stream) {
    return http_ ? http_->serveStream(stream) : 0;
}

runtime::Result<void> ReferenceServer::start() {
    auto fail = [](const std::string& why) { return runtime::Error{"cannot start the server: " + why}; };
    if (http_) return fail("the server is already running");

    auto http = std::make_unique<HttpServer>(HttpLimits{.workers = options_.workers});
    http->set_payload_max_length(kMaxBodyBytes);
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
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        // A body too large is refused before it is read: the library would first read it all to skip it.
        const bool ambiguous = hasAmbiguousFraming(request);
        const bool tooLarge = !ambiguous && std::strtoull(request.get_header_value("Content-Length").c_str(),
                                                          nullptr, 10) > kMaxBodyBytes;
        if (!ambiguous && !tooLarge) return httplib::Server::HandlerResponse::Unhandled;
        refuse(response, tooLarge ? 413 : 400);
        HttpServer::closeAfterReply();
        return httplib::Server::HandlerResponse::Handled;
    });
    http.setRequestSetup([this](httplib::Request& request) { fitRangeToBundle(request); });
    // No detail of a fault leaves the server (the library would put the exception's text in a header).
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        refuse(response, 500);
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
    // Someone who opens the server's address in a browser learns what it is.
    http.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(
            "<!doctype html><meta charset=\"utf-8\"><title>Tarvena reference server</title>"
            "<h1>Tarvena reference server</h1><p>The catalogue and content server the Tarvena app talks "
            "to:</p><ul>"
            "<li>POST PHPSellos/BuscarSellos_02.php5: the catalogue search (form field Nombre)</li>"
            "<li>POST PHPSellos/Contact.php5: contact messages (form fields nombre, mail, mensaje)</li>"
            "<li>GET PHPSellos/imagenes/...: the stamps' pictures</li>"
            "<li>GET tarvena/Assets/Android/...: the content bundles</li></ul>\n",
            "text/html; charset=utf-8");
    });
    http.Get(
        std::string(kBundlePath) + "(.*)",
        [this](const httplib::Request& request, httplib::Response& response) { bundle(request, response); });
    http.Get(
        "/" + std::string(CatalogueDatabase::picturePath) + "(.*)",
        [this](const httplib::Request& request, httplib::Response& response) { picture(request, response); });
}

void ReferenceServer::search(const FormFields& form, httplib::Response& response) {
    const std::string text = fieldOf(form, "Nombre");
    if (!CatalogueDatabase::isCatalogueText(text)) return refuse(response, 400);
    response.set_content(catalogue_->searchReply(text), kReplyType);
}

// The fields are private to the sender: they go to the database and nowhere else, not even to a log.
void ReferenceServer::contact(const FormFields& form, httplib::Response& response) {
    const std::string nombre = fieldOf(form, "nombre");
    const std::string mail = fieldOf(form, "mail");
    const std::string mensaje = fieldOf(form, "mensaje");
    for (const auto* field : {&nombre, &mail, &mensaje}) {
        if (!CatalogueDatabase::isCatalogueText(*field)) return refuse(response, 400);
    }
    const bool stored = catalogue_->storeContact(nombre, mail, mensaje);
    if (!stored) response.status = 500;
    response.set_content(stored ? "1" : "0", kReplyType);
}

// Only the app's layout is served: packed bundles directly in the content folder, never a link
// (it could lead anywhere) nor any other file that happens to lie there.
void ReferenceServer::bundle(const httplib::Request& request, httplib::Response& response) const {
    // The library has decoded the path already, so "..%2F" arrives here as "../" and is refused.
    const std::string name = request.matches[1];
    if (contentFolder_ < 0 || !isBundleFileName(name)) {
        return refuse(response, 404);
    }
    const int fd = ::openat(contentFolder_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(response, errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? 404 : 500);
    auto file = std::make_shared<OpenFile>(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return refuse(response, 500);
    if (!S_ISREG(status.st_mode)) return refuse(response, 404);
    // Sent from the file piece by piece, so that a large bundle or a range of one costs no memory.
    response.set_content_provider(static_cast<std::size_t>(status.st_size), "application/octet-stream",
                                  [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      char piece[kFilePiece];
                                      while (length > 0) {
                                          const ssize_t got =
                                              ::pread(file->fd, piece, std::min(length, sizeof piece),
                                                      static_cast<off_t>(offset));
                                          if (got <= 0 || !sink.write(piece, static_cast<std::size_t>(got)))
                                              return false;
                                          offset += static_cast<std::size_t>(got);
                                          length -= static_cast<std::size_t>(got);
                                      }
                                      return true;
                                  });
}

// The library answers a range of a file served piece by piece with a nonsense length when the range
// starts past the end or ends past it, so the range is fitted to the file here: its end cut to the
// file's, and a range that holds no byte of the file ignored (the whole file is sent then).
// Pictures are served from memory, where the library checks ranges itself.
void ReferenceServer::fitRangeToBundle(httplib::Request& request) const {
    if (request.ranges.empty() || !request.path.starts_with(kBundlePath)) return;
    const std::string name = request.path.substr(kBundlePath.size());
    struct stat status {};
    if (contentFolder_ < 0 || !isPlainFileName(name) ||
        ::fstatat(contentFolder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        request.ranges.clear();
        return;
    }
    const auto size = static_cast<ssize_t>(status.st_size);
    auto& [first, last] = request.ranges.front();
    const bool holdsNothing = first < 0 ? last <= 0 : first >= size || (last >= 0 && last < first);
    if (holdsNothing) {
        request.ranges.clear();
    } else if (first >= 0 && (last < 0 || last >= size)) {
        last = size - 1;
    }
}

void ReferenceServer::picture(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    if (!isPictureFileName(name)) return refuse(response, 404);
    std::optional<StampPicture> found;
    try {
        found = catalogue_->picture(name);
    } catch (const DatabaseError&) {
        return refuse(response, 500);
    }
    if (!found) return refuse(response, 404);
    const auto tags = pictureValidators_.of(name, found->bytes);
    response.set_header("ETag", tags.etag);
    response.set_header("Last-Modified", tags.lastModified);
    response.set_header("Cache-Control", kPictureCaching);
    if (tags.heldBy(request.get_header_value("If-None-Match"),
                    request.get_header_value("If-Modified-Since"))) {
        response.status = 304;
        return;
    }
    response.set_content(reinterpret_cast<const char*>(found->bytes.data()), found->bytes.size(),
                         found->contentType);
}

}  // namespace tarvena
