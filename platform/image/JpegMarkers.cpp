#include "platform/image/JpegMarkers.h"

#include <algorithm>
#include <array>

namespace runtime {

namespace {

constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp14 = 0xEE;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::array<std::uint8_t, 6> kExifName{'E', 'x', 'i', 'f', 0, 0};
constexpr std::array<std::uint8_t, 5> kAdobeName{'A', 'd', 'o', 'b', 'e'};
// The decoder takes an Adobe segment for one only from this length on, and so do we: the
// inverted CMYK is then read exactly when the decoder reads the segment's colour transform.
constexpr std::size_t kAdobeLength = 12;

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> data, const std::array<std::uint8_t, N>& name) {
    return data.size() >= N && std::equal(name.begin(), name.end(), data.begin());
}

// A frame header (SOF0 to SOF15), the table and arithmetic-coding markers among them excepted.
bool isFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressiveFrame(std::uint8_t marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

}  // namespace

JpegMarkers JpegMarkers::read(std::span<const std::uint8_t> bytes) {
    JpegMarkers found;
    bool sawFrame = false;
    std::size_t at = 2;  // past the start-of-image marker
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) break;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == kStartOfScan) break;
        const std::size_t length = std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length < 2) break;
        const std::span<const std::uint8_t> data =
            bytes.subspan(at + 4, std::min(length - 2, bytes.size() - (at + 4)));
        if (isFrameHeader(marker) && !sawFrame) {
            sawFrame = true;
            found.progressive = isProgressiveFrame(marker);
        } else if (marker == kApp1 && !found.exif && startsWith(data, kExifName)) {
            found.exif = data.subspan(kExifName.size());
        } else if (marker == kApp14 && data.size() >= kAdobeLength && startsWith(data, kAdobeName)) {
            found.adobe = true;
        }
        at += 2 + length;
    }
    return found;
}

}  // namespace runtime
