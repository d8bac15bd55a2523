/*
 * Decides from the Content-Length and Transfer-Encoding headers alone whether a request's body has
 * one clear end, before the body is read.
 */
#include "server/RequestFraming.h"

#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <cctype>

namespace tarvena {

bool hasAmbiguousFraming(const httplib::Request& request) {
    const std::size_t lengths = request.get_header_value_count("Content-Length");
    const std::size_t codings = request.get_header_value_count("Transfer-Encoding");
    if (lengths > 1 || codings > 1 || (lengths == 1 && codings == 1)) return true;
    if (lengths == 1) {
        const std::string length = request.get_header_value("Content-Length");
        const bool digits =
            std::all_of(length.begin(), length.end(), [](unsigned char c) { return std::isdigit(c); });
        // Eighteen digits always fit a 64-bit integer. The empty value needs its own test because
        // all_of accepts an empty range.
        return length.empty() || length.size() > 18 || !digits;
    }
    if (codings == 1) {
        return request.version != "HTTP/1.1" ||
               strcasecmp(request.get_header_value("Transfer-Encoding").c_str(), "chunked") != 0;
    }
    // With neither header the request has no body to measure.
    return false;
}

}  // namespace tarvena
