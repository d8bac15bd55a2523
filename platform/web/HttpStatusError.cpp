/*
 * Builds the one-line error text for an HTTP status, preferring the reason the server sent and
 * falling back to a table of standard phrases.
 */
#include "platform/web/HttpStatusError.h"

#include <fmt/format.h>

namespace runtime {
namespace {

struct StandardReason {
    long status;
    std::string_view phrase;
};

constexpr StandardReason kStandardReasons[] = {
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {507, "Insufficient Storage"},
    {511, "Network Authentication Required"},
};

// The phrases are string literals, so the returned view stays valid for good. An unlisted status
// gives an empty view, which the caller takes as "no phrase known".
std::string_view standardReason(long status) {
    for (const StandardReason& r : kStandardReasons) {
        if (r.status == status) return r.phrase;
    }
    return {};
}

}  // namespace

std::string httpStatusError(long status, std::string_view reason) {
    // A phrase from the server wins even when it differs from the table: 404 with "No Such Page"
    // gives "404 No Such Page", while 404 with an empty reason gives "404 Not Found".
    if (reason.empty()) reason = standardReason(status);
    // Still empty for a code outside the table: 599 gives just "599", without a trailing space.
    if (reason.empty()) return fmt::format("{}", status);
    return fmt::format("{} {}", status, reason);
}

}  // namespace runtime
