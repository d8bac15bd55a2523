#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvena {

// The one range of bytes a Range header asks of a body of `size` bytes, fitted to it: its end cut
// to the body's. Nothing when the header asks for several ranges (they would be assembled in
// memory, each as large as the body), when it is not a plain byte range, or when the range holds
// no byte of the body: the whole body is sent then.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t length = 0;

    static std::optional<ByteRange> of(std::string_view header, std::uint64_t size);
};

}  // namespace tarvena
