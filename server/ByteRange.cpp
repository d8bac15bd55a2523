/*
 * Parses a Range header into an offset and length that lie within the body, giving nothing for
 * forms it does not serve.
 */
#include "server/ByteRange.h"

#include <charconv>

#include "server/HeaderText.h"

namespace tarvena {

namespace {

// A whole run of digits, or nothing (an empty text, a sign or anything past the digits).
std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early, as at the "x" of "12x", or overflowing 64 bits also gives nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ByteRange> ByteRange::of(std::string_view header, std::uint64_t size) {
    constexpr std::string_view kUnit = "bytes=";
    header = trimmedBlanks(header);
    if (!header.starts_with(kUnit) || header.find(',') != std::string_view::npos) return std::nullopt;
    const std::string_view bounds = trimmedBlanks(header.substr(kUnit.size()));
    const auto dash = bounds.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view from = trimmedBlanks(bounds.substr(0, dash));
    const std::string_view to = trimmedBlanks(bounds.substr(dash + 1));
    if (from.empty()) {  // the last bytes
        const auto count = number(to);
        if (!count || *count == 0 || size == 0) return std::nullopt;
        // For "-500", a body of 1000 bytes gives offset 500 and length 500; one of 200 gives all
        // 200.
        const std::uint64_t length = std::min(*count, size);
        return ByteRange{size - length, length};
    }
    const auto first = number(from);
    // Also refuses an empty body, so size - 1 below cannot wrap.
    if (!first || *first >= size) return std::nullopt;
    std::uint64_t last = size - 1;
    if (!to.empty()) {
        const auto end = number(to);
        if (!end || *end < *first) return std::nullopt;
        // For "900-5000" of 1000 bytes, last becomes 999 and the length 100, as both ends are
        // inclusive.
        last = std::min(*end, last);
    }
    return ByteRange{*first, last - *first + 1};
}

}  // namespace tarvena
