#pragma once
#include <string>

namespace runtime {

// Scheme, name and port of an address ("https://www.tarvena.example:443"): what one connection
// serves. An address that cannot be read is its own host.
std::string urlHost(const std::string& url);

}  // namespace runtime
