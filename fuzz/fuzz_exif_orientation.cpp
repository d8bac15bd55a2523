// A photo's EXIF data is untrusted: whatever its offsets and counts say, the orientation is read
// within the bytes given, or refused with a reason, and the JPEG's header walk ends inside them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/image/ExifOrientation.h"
#include "platform/image/JpegMarkers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // A whole JPEG's header, or the TIFF data alone.
    const auto markers = runtime::JpegMarkers::read(bytes);
    const auto tiff = markers.exif ? *markers.exif : bytes;
    if (tiff.data() < bytes.data() || tiff.data() + tiff.size() > bytes.data() + bytes.size())
        __builtin_trap();
    const auto orientation = runtime::ExifOrientation::read(tiff);
    if (orientation) {
        if (*orientation < 1 || *orientation > 8) __builtin_trap();
    } else if (orientation.error().message.empty()) {
        __builtin_trap();
    }
    return 0;
}
