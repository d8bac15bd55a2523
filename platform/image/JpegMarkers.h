#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace runtime {

// What the segments before a JPEG's first scan say that TurboJPEG does not tell: whether the frame
// is progressive, whether an Adobe segment is there (its CMYK is stored inverted), and where the
// EXIF segment's TIFF data lies. The walk reads each segment's length only, never past the bytes
// given, and stops at the first scan or at anything that is not a marker.
struct JpegMarkers {
    bool progressive = false;
    bool adobe = false;
    // The TIFF data of the first EXIF segment, cut where the file ends; none without one.
    std::optional<std::span<const std::uint8_t>> exif;

    static JpegMarkers read(std::span<const std::uint8_t> bytes);
};

}  // namespace runtime
