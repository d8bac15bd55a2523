#pragma once
#include <string_view>

namespace tarvena {

// A header value, or an item of one, without the spaces and tabs HTTP allows around it.
inline std::string_view trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace tarvena
