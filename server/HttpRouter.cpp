#include "server/HttpRouter.h"

#include <fmt/format.h>

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <boost/url/parse.hpp>
#include <charconv>

#include "server/ByteRange.h"
#include "server/HeaderText.h"
#include "server/RequestFraming.h"

namespace tarvena {

namespace http = boost::beast::http;

namespace {

bool holdsNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

}  // namespace

void HttpRouter::add(http::verb method, std::string path, bool prefix, Handler handler) {
    routes_.push_back({method, std::move(path), prefix, std::move(handler)});
}

std::unique_ptr<HttpRouter::Parser> HttpRouter::newParser() const {
    auto parser = std::make_unique<Parser>();
    parser->header_limit(static_cast<std::uint32_t>(limits_.maxHeadBytes));
    parser->body_limit(limits_.maxBodyBytes);
    return parser;
}

std::optional<int> HttpRouter::refusalOf(const Parser& parser) const {
    const auto& request = parser.get();
    if (hasAmbiguousFraming(request.base(), request.version())) return 400;
    if (holdsNul(request.target()) || std::any_of(request.begin(), request.end(),
                                                  [](const auto& field) { return holdsNul(field.value()); }))
        return 400;
    // Refused before it is read: reading it all first only to drop it would cost the time it takes.
    // The length is a plain number of at most 18 digits by now.
    const auto length = request[http::field::content_length];
    std::uint64_t bytes = 0;
    std::from_chars(length.data(), length.data() + length.size(), bytes);
    if (bytes > limits_.maxBodyBytes) return 413;
    return std::nullopt;
}

std::optional<int> HttpRouter::statusForParseError(const boost::system::error_code& error) {
    if (error == http::error::end_of_stream || error == http::error::partial_message) return std::nullopt;
    if (error.category() != http::make_error_code(http::error::bad_target).category()) return std::nullopt;
    if (error == http::error::header_limit || error == http::error::buffer_overflow) return 431;
    if (error == http::error::body_limit) return 413;
    return 400;
}

bool HttpRouter::endsTheConnection(int status) {
    return status == 400 || status == 408 || status == 411 || status == 413 || status == 414 ||
           status == 431 || status == 501;
}

HttpReply HttpRouter::answer(const HttpRequest::Message& request) const {
    const auto target = boost::urls::parse_origin_form(request.target());
    if (!target) return HttpReply::withStatus(400);
    std::string path = target->path();
    const http::verb method = request.method() == http::verb::head ? http::verb::get : request.method();
    const auto route = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) {
        return r.method == method && (r.prefix ? path.starts_with(r.path) : path == r.path);
    });
    if (route == routes_.end()) return HttpReply::withStatus(404);

    HttpRequest view{request, std::move(path), {}};
    view.tail = std::string_view(view.path).substr(route->path.size());
    HttpReply reply;
    try {
        route->handler(view, reply);
    } catch (...) {
        // No detail of a fault leaves the server.
        return HttpReply::withStatus(500);
    }
    if (method == http::verb::get) applyRange(request, reply);
    return reply;
}

// With If-Range, the client holds part of a body and asks for the rest only if the body is still
// the one it has: otherwise the range would be cut from another body and joined to its part, so
// the whole body is sent. The entity tag must be strong and equal, a date exactly Last-Modified.
bool HttpRouter::rangeStillApplies(const HttpRequest::Message& request, const HttpReply& reply) {
    const auto ifRange = request.find(http::field::if_range);
    if (ifRange == request.end()) return true;
    const std::string_view held = trimmedBlanks(ifRange->value());
    const http::field validator = held.starts_with('"') ? http::field::etag : http::field::last_modified;
    const auto current = reply.message.find(validator);
    return current != reply.message.end() && !held.empty() && current->value() == held;
}

void HttpRouter::applyRange(const HttpRequest::Message& request, HttpReply& reply) {
    if (reply.status() != 200) return;
    const auto header = request.find(http::field::range);
    if (header == request.end() || !rangeStillApplies(request, reply)) return;
    const std::uint64_t size = reply.bodySize();
    const auto range = ByteRange::of(header->value(), size);
    if (!range) return;
    reply.setStatus(206);
    reply.setHeader("Content-Range",
                    fmt::format("bytes {}-{}/{}", range->first, range->first + range->length - 1, size));
    if (reply.bodyApart()) {
        reply.offset += range->first;
        reply.length = range->length;
    } else {
        reply.message.body() = reply.message.body().substr(range->first, range->length);
    }
}

}  // namespace tarvena
