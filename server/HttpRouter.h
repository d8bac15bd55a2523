#pragma once
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/HttpLimits.h"
#include "server/HttpReply.h"
#include "server/HttpRequest.h"

namespace tarvena {

// What the server answers, apart from how the bytes come and go: the checks on a request's head,
// the routes to the handlers, and the range of a body a reply sends.
class HttpRouter {
public:
    using Handler = std::function<void(const HttpRequest&, HttpReply&)>;
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    explicit HttpRouter(const HttpLimits& limits) : limits_(limits) {}

    // A route for the paths equal to `path`, or, with `prefix`, for those that start with it.
    // A GET route answers HEAD too.
    void add(boost::beast::http::verb method, std::string path, bool prefix, Handler handler);

    // A parser for one request, with the limits on its head and body.
    std::unique_ptr<Parser> newParser() const;
    // The status a request is refused with from its head alone (before its body is read), if any.
    std::optional<int> refusalOf(const Parser& parser) const;
    // The reply to a whole request; a handler's exception becomes a bare 500.
    HttpReply answer(const HttpRequest::Message& request) const;
    // The status for a request the parser could not read, or nothing when the client has gone.
    static std::optional<int> statusForParseError(const boost::system::error_code& error);
    // Replies after which nothing more on the connection can be trusted to be a request: a refused
    // or unparsable head, a body too large to read.
    static bool endsTheConnection(int status);

private:
    struct Route {
        boost::beast::http::verb method;
        std::string path;
        bool prefix;
        Handler handler;
    };

    // One range of a GET's body, when the request asks for one the body holds.
    static void applyRange(const HttpRequest::Message& request, HttpReply& reply);
    static bool rangeStillApplies(const HttpRequest::Message& request, const HttpReply& reply);

    const HttpLimits& limits_;
    std::vector<Route> routes_;
};

}  // namespace tarvena
