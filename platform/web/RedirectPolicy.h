#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Result.h"

namespace runtime {

// Which redirects a transfer follows. Only http and https, never from https down to http; a form
// is sent again only to its own origin (307 and 308 keep the method and the body), and a 301,
// 302 or 303 after a form goes on as a plain GET, as browsers do.
class RedirectPolicy {
public:
    struct Redirect {
        bool asGet = false;  // drop the body and the method: the next request is a GET
    };

    // How to follow the redirect, or why it is refused: the refusal is the transfer's error text.
    static Result<Redirect> decide(std::string_view method, std::string_view from, std::string_view to,
                                   long status);

    // "scheme://host:port" in lower case with the default port filled in; nothing for an address
    // that is not absolute http or https.
    static std::optional<std::string> origin(std::string_view url);
};

}  // namespace runtime
