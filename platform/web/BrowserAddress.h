#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/Result.h"

namespace runtime {

// The longest address handed to the browser. Far above any page the app links to, and far below
// what a program's argument may hold.
constexpr std::size_t kMaxBrowserAddress = 8192;

// Whether `url` may be opened in the system browser: a whole http or https address with a host,
// as libcurl's URL parser reads it, printable ASCII only (anything else must come percent-encoded)
// and never starting with "-", which an opener could take for an option. A refusal says why.
Result<void> checkBrowserAddress(std::string_view url);

}  // namespace runtime
