#pragma once
#include <string>
#include <variant>

namespace runtime {

// An argument given to a bound method by a scene file or by a UI event.
using Value = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace runtime
