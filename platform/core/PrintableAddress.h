#pragma once
#include <string>
#include <string_view>

namespace runtime {

// An address as a trace or a log may show it: control bytes, bytes past ASCII and backslashes
// as \xNN, cut after a few hundred bytes.
std::string printableAddress(std::string_view url);

}  // namespace runtime
