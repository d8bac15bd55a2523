#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime::ui {

// Text from outside (a search reply, what a user typed) as code points fit to draw: a broken
// UTF-8 sequence becomes U+FFFD, control characters other than the line break are dropped, and
// nothing past `maxCodePoints` is kept, so no text can make a frame slow or large.
class BoundedText {
public:
    static constexpr std::size_t kMaxCodePoints = 4096;
    static std::u32string decode(std::string_view utf8, std::size_t maxCodePoints = kMaxCodePoints);
};

}  // namespace runtime::ui
