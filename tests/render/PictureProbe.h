/*
 * Reads single pixels from packed four-byte RGBA rows as values that tests can compare and print.
 */
#pragma once
#include <cstdint>
#include <ostream>

#include "platform/core/Picture.h"

namespace runtime::render {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// In a picture 90 wide, pixel (2, 1) starts at byte (90 + 2) * 4 = 368.
inline Rgba pixel(const Picture& p, int x, int y) {
    const std::uint8_t* at = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {at[0], at[1], at[2], at[3]};
}

}  // namespace runtime::render
