/*
 * Builds a printable ASCII copy of an address, escaping byte by byte and noting the full size when
 * it cuts.
 */
#include "platform/core/PrintableAddress.h"

#include <fmt/format.h>

namespace runtime {

std::string printableAddress(std::string_view url) {
    constexpr std::size_t kShown = 300;
    std::string out;
    // The limit counts input bytes; escapes take four characters each.
    for (std::size_t i = 0; i < url.size() && i < kShown; ++i) {
        const char c = url[i];
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out += c;
        else
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    }
    if (url.size() > kShown) out += fmt::format("...({} bytes)", url.size());
    return out;
}

}  // namespace runtime
