#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvena::testing {

// Splits a search reply the way the app does: at every ";", empty fields included, so a trailing
// ";" gives one empty last field.
inline std::vector<std::string> replyFields(std::string_view reply) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = reply.find(';', begin);
        fields.emplace_back(reply.substr(begin, end == std::string_view::npos ? end : end - begin));
        if (end == std::string_view::npos) return fields;
        begin = end + 1;
    }
}

}  // namespace tarvena::testing
