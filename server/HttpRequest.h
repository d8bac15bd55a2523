#pragma once
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>
#include <string_view>

namespace tarvena {

// A whole request as a handler sees it: the message with its body, and its path decoded.
struct HttpRequest {
    using Message = boost::beast::http::request<boost::beast::http::string_body>;

    const Message& message;
    std::string path;       // percent-decoded, without the query
    std::string_view tail;  // what follows the route's prefix in `path`

    // A header's value, empty when absent (the first, when there are several).
    std::string_view header(std::string_view name) const {
        const auto found = message.find(name);
        return found == message.end() ? std::string_view() : std::string_view(found->value());
    }
    const std::string& body() const { return message.body(); }
};

}  // namespace tarvena
