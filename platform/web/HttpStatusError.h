#pragma once
#include <string>
#include <string_view>

namespace runtime {

// The error text of a reply with status >= 400: code and reason phrase, "404 Not Found".
// HTTP/2 has no reason phrase on the wire; then the standard phrase for the code stands in,
// so the text does not depend on the protocol version the server chose.
std::string httpStatusError(long status, std::string_view reason);

}  // namespace runtime
