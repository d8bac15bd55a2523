/*
 * Judges a request by its header fields alone; one that names neither framing header passes.
 */
#include "server/RequestFraming.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace tarvena {

namespace http = boost::beast::http;

bool hasAmbiguousFraming(const http::fields& headers, unsigned version) {
    const std::size_t lengths = headers.count(http::field::content_length);
    const std::size_t codings = headers.count(http::field::transfer_encoding);
    if (lengths > 1 || codings > 1 || (lengths == 1 && codings == 1)) return true;
    if (lengths == 1) {
        const auto length = headers[http::field::content_length];
        const bool digits =
            std::all_of(length.begin(), length.end(), [](unsigned char c) { return std::isdigit(c); });
        // The empty check is needed because all_of accepts an empty range. Eighteen digits stay
        // below 10^18, so an accepted length fits a signed 64-bit integer; "+5" and "5,5" fail on
        // their non-digits.
        return length.empty() || length.size() > 18 || !digits;
    }
    if (codings == 1) {
        const std::string coding(headers[http::field::transfer_encoding]);
        return version != 11 || strcasecmp(coding.c_str(), "chunked") != 0;
    }
    return false;
}

}  // namespace tarvena
